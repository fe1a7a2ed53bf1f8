#pragma once
// What a player sees of the texts on screen: every line of the UI's draw list shaped as the
// painter shapes it, checked for real glyphs and against its box and the screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/text/TextLayout.h"
#include "engine/ui/UiSystem.h"

namespace drawn {

/// Every one-line text of the draw list (built now) has a glyph for each character, starts and
/// ends inside its box, and, unless a list clips it, on the screen.
inline void expectTextsFit(engine::UiSystem& ui, const std::string& where, engine::Vec2 screen) {
    ui.buildDrawList();
    engine::text::TextEngine* text = ui.textEngine();
    ASSERT_NE(text, nullptr);
    for (const engine::UiDrawCommand& c : ui.drawList().commands) {
        if (c.kind != engine::UiDrawCommand::Kind::Text || c.text.wrap) continue;
        const engine::UiTextCommand& t = c.text;
        const auto style = t.bold ? engine::text::Style::Bold : engine::text::Style::Regular;
        const engine::text::ShapedLine& line = text->shaper().shape(t.text, int(t.pixelSize), style);
        const float x0 = engine::text::lineStart(t.align, line.rtl || t.startRight, t.min.x, t.max.x, line.width);
        const std::string what = where + ": \"" + t.text + "\"";
        EXPECT_EQ(line.missing, 0) << what;
        EXPECT_GE(x0, t.min.x - 0.5f) << what;
        EXPECT_LE(x0 + line.width, t.max.x + 0.5f) << what;
        if (c.clipped) continue;  // a list row shows only inside its list
        EXPECT_GE(x0, -0.5f) << what << " leaves the screen";
        EXPECT_LE(x0 + line.width, screen.x + 0.5f) << what << " leaves the screen";
    }
}

}  // namespace drawn
