/*
 * Holds the daily levels' looks as a constant table of text and hands out one row by number. A row
 * pairs plain strings (colours, a texture name, a fence template's path) with a ready-made JSON
 * object, and nothing here parses or checks either. dailyTheme() is the way in: it wraps the
 * number it gets onto a row and returns a reference to static data, so callers have nothing to
 * free and the reference stays good for the whole run.
 */
#include "common/daily/DailyThemes.h"

namespace getaway::daily {

namespace {

// Rows are filled by position in DailyTheme's field order, and since each field is a const char*,
// two swapped strings still compile. A row's place is its index, 0 for day up to 7 for storm, so
// inserting or reordering rows changes which theme a number yields. Keep as many rows as kThemes:
// one too many fails to compile, one too few leaves a last row of null pointers. The raw strings
// let the JSON keep its quotes unescaped. Keys vary between rows: day, for one, sets no sun, haze
// or propColors.
const DailyTheme kTable[kThemes] = {
    {"day", "#6f7681", "checker", "#3b3f46", "#ffe14a55", "#f2c230", "templates/fence.json",
     R"({"type":"ChapterTheme","sky":"#8fc8ee","land":"#6a8f4e","lamps":false})"},
    {"afternoon", "#7d7a6e", "checker", "#403c36", "#ffd84a60", "#f2c230", "templates/fence_wood.json",
     R"({"type":"ChapterTheme","sky":"#a9cde0","sun":"#a88c62","sunDirection":[-0.9,0.85,-0.35],"skyLight":"#9aa2ae","groundLight":"#6e6456","land":"#86984c","near":["templates/scenery/tree.json","templates/scenery/bush.json","templates/scenery/tree.json","templates/scenery/rocks.json","templates/scenery/bush.json"],"far":["templates/scenery/grove.json","templates/scenery/grove.json","templates/scenery/pine.json"],"lamps":false,"propColors":{"Leaves":"#6f9a38","LeavesDark":"#587e2c"}})"},
    {"dusk", "#76665f", "checker", "#3a3033", "#ffc05a66", "#f2c230", "templates/fence_wood.json",
     R"({"type":"ChapterTheme","sky":"#d9906a","sun":"#b07a58","sunDirection":[-1.0,0.5,0.15],"skyLight":"#8e8090","groundLight":"#5e4a40","haze":[40,120],"land":"#8a7a44","near":["templates/scenery/tree.json","templates/scenery/bush.json","templates/scenery/tree.json","templates/scenery/rocks.json","templates/scenery/bush.json"],"far":["templates/scenery/grove.json","templates/scenery/grove.json","templates/scenery/pine.json"],"propColors":{"Leaves":"#c8742e","LeavesDark":"#a34e22","Trunk":"#4a3222"}})"},
    {"rain", "#525c66", "stripes", "#2c3238", "#c8f0ff66", "#f2c230", "templates/fence.json",
     R"({"type":"ChapterTheme","sky":"#6f7f8c","sun":"#6c7480","sunDirection":[-0.2,1.0,-0.3],"skyLight":"#8893a2","groundLight":"#4a5056","haze":[38,100],"land":"#4c6a4c","propColors":{"Leaves":"#3f6a3a","LeavesDark":"#2f5530","Rock":"#6a7078","RockDark":"#545a62"}})"},
    {"night", "#3c4452", "checker", "#1f232b", "#7fe3ff77", "#f2c230", "templates/fence_iron.json",
     R"({"type":"ChapterTheme","sky":"#141c2c","sun":"#8c96ac","sunDirection":[-0.25,1.0,-0.2],"skyLight":"#3e4c6c","groundLight":"#2a2a36","haze":[40,95],"land":"#1f2e2a","density":0.6,"propColors":{"Leaves":"#1e3a30","LeavesDark":"#17302a","Trunk":"#2a2020","Rock":"#3a404a","RockDark":"#2c3038"}})"},
    {"snow", "#c9d2da", "dots", "#5c6670", "#3a7fff88", "#e0452f", "templates/fence_white.json",
     R"({"type":"ChapterTheme","sky":"#56647e","sun":"#8890aa","sunDirection":[0.35,0.9,-0.4],"skyLight":"#6c7898","groundLight":"#5a6074","haze":[34,90],"land":"#c2cad8","near":["templates/scenery/pine.json","templates/scenery/rocks.json","templates/scenery/pine.json","templates/scenery/pine.json"],"far":["templates/scenery/pine.json","templates/scenery/rocks.json","templates/scenery/pine.json","templates/scenery/pine.json"],"propColors":{"Leaves":"#dfe7f0","LeavesDark":"#4a6a62","Rock":"#c2cad6","RockDark":"#98a2b0"}})"},
    {"fog", "#5f6a66", "checker", "#333a38", "#ffe14a77", "#f2c230", "templates/fence.json",
     R"({"type":"ChapterTheme","sky":"#9aa5a3","sun":"#747c7c","sunDirection":[0.1,1.0,-0.1],"skyLight":"#8a9694","groundLight":"#555c5a","haze":[30,52],"land":"#56665c","near":["templates/scenery/rocks.json","templates/scenery/bush.json","templates/scenery/rocks.json","templates/scenery/pine.json"],"far":["templates/scenery/pine.json","templates/scenery/rocks.json","templates/scenery/pine.json","templates/scenery/pine.json"],"density":0.55,"propColors":{"Leaves":"#46604e","LeavesDark":"#3a5244"}})"},
    {"storm", "#3a3338", "stripes", "#1d1a1e", "#ff5a4a88", "#f2c230", "templates/fence_iron.json",
     R"({"type":"ChapterTheme","sky":"#2a2230","sun":"#8c8894","sunDirection":[0.6,0.8,-0.3],"skyLight":"#52525a","groundLight":"#30302e","haze":[32,75],"land":"#262a2a","near":["templates/scenery/rocks.json","templates/scenery/bush.json","templates/scenery/rocks.json","templates/scenery/pine.json"],"far":["templates/scenery/grove.json","templates/scenery/grove.json","templates/scenery/pine.json"],"propColors":{"Leaves":"#22302a","LeavesDark":"#1a2622","Trunk":"#241c1c","Rock":"#3a3a42","RockDark":"#2a2a30"}})"},
};

}  // namespace

// The remainder takes the sign of the index, so kThemes is added before a second remainder brings
// the result into 0 to 7: -1 stays -1, becomes 7 and picks storm, while 10 gives 2, then 10, then
// 2 again, which is dusk.
const DailyTheme& dailyTheme(int index) { return kTable[((index % kThemes) + kThemes) % kThemes]; }

}  // namespace getaway::daily
