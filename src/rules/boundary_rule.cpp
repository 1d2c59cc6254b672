/*
 * Prepares a boundary rule once and then runs it on any number of texts. The constructor merges
 * operators, picks one of five forms and keeps only what that form needs: a prefix, a pattern, or
 * nothing more. apply switches on the form, answers the tail and whole-text forms directly and
 * passes the general one to scanBoundaries. It changes no member, so one text leaves nothing
 * behind for the next.
 */
#include "rules/boundary_rule.h"

#include "rules/boundary_matcher.h"
#include "rules/boundary_scan.h"
#include "rules/boundary_tail_forms.h"
#include "rules/skip_value_list.h"
#include "text/string_core.h"

namespace gridora::rules {

namespace {

constexpr QLatin1String kSkip("{skip}");
constexpr QLatin1String kGet("{get}");

bool holdsOperator(const QString& compared) {
    return compared.contains(kSkip) || compared.contains(kGet);
}

} // namespace

BoundaryRule::BoundaryRule(const QString& firstparam, const QString& secondparam, bool ignorecase, bool once,
                           bool GreedyMode, bool reverse)
    : replace_(secondparam), ignorecase_(ignorecase), once_(once), greedy_(GreedyMode), reverse_(reverse) {
    const QString find = DelSkipGETChain(firstparam);
    // Lower-casing goes unit by unit and keeps the length, so an operator found at the end of find
    // can be chopped off compared by the same size.
    const QString compared = ignorecase ? text::lowerCaseUnits(find) : find;
    // A tail form whose prefix holds an operator itself could only match that operator as plain text; it
    // is read as a general find part instead, whose last gap runs to the end of the text as well.
    for (const auto& [op, form] : {std::pair{kSkip, Form::TailSkip}, std::pair{kGet, Form::TailGet}}) {
        // A find part that is just the operator has no prefix to look for and is left to the
        // whole-text forms below.
        if (find.endsWith(op) && find != op) {
            prefix_ = compared.chopped(op.size());
            if (!holdsOperator(prefix_)) {
                form_ = form;
                return;
            }
            // "a{get}b{skip}" comes here: form_ is still General, and the pattern is parsed from
            // the whole of compared.
            prefix_.clear();
            break;
        }
    }
    if (compared == kGet)
        form_ = Form::WholeGet;
    else if (compared == kSkip)
        form_ = Form::WholeSkip;
    else
        pattern_ = parseBoundaryPattern(compared);
    // scanBoundaries picks a finder by the index of its piece, so empty pieces get one too;
    // skipping them would shift the later ones.
    if (ignorecase && !reverse)
        for (const BoundaryPiece& piece : pattern_.pieces)
            pieceFinders_.emplace_back(piece.text);
}

QString BoundaryRule::apply(const QString& str, QString& PrevSkipVALUEOut, QString& PrevGETVALUEOut) const {
    PrevSkipVALUEOut.clear();
    PrevGETVALUEOut.clear();
    switch (form_) {
    case Form::TailSkip:
        return replaceAfterLastPrefix(str, prefix_, replace_, ignorecase_, PrevSkipVALUEOut);
    case Form::TailGet:
        return extractAfterLastPrefix(str, prefix_, replace_, ignorecase_, PrevGETVALUEOut);
    case Form::WholeGet: {
        PrevGETVALUEOut = str;
        QString out = replace_;
        out.replace(kGet, str);
        // The find part has no skip gap, so "{skip}" has no value and is dropped: "<{get}>{skip}"
        // on "ab" gives "<ab>".
        out.remove(kSkip);
        return out;
    }
    case Form::WholeSkip: {
        PrevSkipVALUEOut = str;
        QString out = replace_;
        out.replace(kSkip, str);
        out.remove(kGet);
        return out;
    }
    case Form::General:
        break;
    }
    // Reverse scans without letter case have no finders and need the lowered copy. The scan input
    // holds references, so lowered has to live until scanBoundaries returns.
    const bool lowerCopy = ignorecase_ && pieceFinders_.empty();
    const QString lowered = lowerCopy ? text::lowerCaseUnits(str) : QString();
    BoundaryScanInput in{str, lowerCopy ? lowered : str, pattern_, replace_, once_, greedy_};
    if (!pieceFinders_.empty())
        in.caselessPieces = &pieceFinders_;
    BoundaryCaptures captures;
    QString result =
        scanBoundaries(in, captures, reverse_ ? ScanDirection::Backward : ScanDirection::Forward);
    // One value joins to itself: it is shared rather than copied.
    PrevSkipVALUEOut = captures.skipValues.size() == 1 ? captures.skipValues.first()
                                                       : captures.skipValues.join(kSkipValueSeparator);
    PrevGETVALUEOut = captures.getValue;
    return result;
}

} // namespace gridora::rules
