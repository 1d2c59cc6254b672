#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace gridora::rules {

struct CallState;

// What the modifiers of a rule line ask for; each is cut out of the line.
struct LineModifiers {
    enum PostTransform : uint8_t {
        CaseFix = 1,
        CaseFixUp = 2,
        CaseFixUpAll = 4,
        CaseDown = 8,
        CaseUp = 16,
        ToTranslit = 32,
        HtmlDecode = 64,
    };
    bool lineMode = false;
    bool saveAndExit = false;
    bool setText = false;
    bool addText = false;
    bool oneRuleOpen = false;
    bool oneRuleClose = false;
    bool once = false;
    bool caseSensitive = false;
    bool reverse = false;
    bool greedyOff = false;
    uint8_t postTransforms = 0;
};

// Flow markers found in a rule line; none is cut out of it.
struct FlowMarkers {
    bool resetIfNil = false;
    bool breakIfNotNil = false;
    bool breakIfNil = false;
    bool getHtml = false;
    bool any() const { return resetIfNil || breakIfNotNil || breakIfNil; }
};

// Cuts every modifier out of the line and reports them.
LineModifiers cutModifiers(QString& line);

FlowMarkers findFlowMarkers(QStringView line);

// Splits the line (modifiers already cut) into its find and replace parts.
void splitRuleLine(const QString& line, const LineModifiers& mods, QString& find, QString& replace);

// "{sep}", "{CR_13}", "{LF_10}", "{NBS}", "{br}", "{br2}": the escapes that depend on nothing of a run.
QString applyFixedEscapes(const QString& part);

// "{originaltext}": the last escape, which needs the run's input text.
inline constexpr QStringView kOriginalTextMarker = u"{originaltext}";

// Whether a part needs the run's memory or variables put into it.
bool needsMemoryOrVariables(QStringView part);

// "{prevskip}", "{prevget}", "{prevskip(N)}" and "{VARIABLE(name)}" put into a part.
QString applyMemoryAndVariables(const QString& part, const CallState& state);

// Every "{VARIABLE(name)}" replaced by the variable's value ("" when unassigned).
QString substituteVariables(const QString& part, const CallState& state);

// "{SETVARIABLE(name)}:value" with "{ctext}" standing for the current text.
void assignVariable(const QString& find, CallState& state);

// The post-transforms of a line, in their fixed order.
QString applyPostTransforms(const QString& text, uint8_t transforms);

} // namespace gridora::rules
