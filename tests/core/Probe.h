/*
 * Records the lifecycle calls a component receives as text lines, so a test can check which came,
 * how often and in what order. A Probe callback joins the step's word to tag() and passes the line
 * to note(), which appends it to the journal that gJournal points at, or drops it when that is
 * null. A test sets the pointer before the steps it wants recorded and clears it before its
 * journal goes away.
 */
#pragma once
// A component that writes down every lifecycle step it gets, for the core's tests.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Object.h"

struct Journal {
    std::vector<std::string> lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    bool has(const std::string& s) const {
        for (auto& l : lines)
            if (l == s) return true;
        return false;
    }
    int count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines) n += l == s;
        return n;
    }
    int indexOf(const std::string& s) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s) return int(i);
        return -1;
    }
};

inline Journal* gJournal = nullptr;

inline void note(std::string s) {
    if (gJournal) gJournal->add(std::move(s));
}

class Probe : public engine::Component {
public:
    std::string label;
    void load(engine::FieldReader& f) override { f.read("label", label); }
    // With no label in the data the object's name is used, as in "destroy Local".
    std::string tag() const { return label.empty() ? object().name() : label; }
    void awake() override { note("awake " + tag()); }
    void onEnable() override { note("enable " + tag()); }
    void onDisable() override { note("disable " + tag()); }
    void start() override { note("start " + tag()); }
    void update() override { note("update " + tag()); }
    void fixedUpdate() override { note("fixed " + tag()); }
    void onDestroy() override { note("destroy " + tag()); }
    void onApplicationPause(bool p) override { note(std::string(p ? "pause " : "resume ") + tag()); }
};
