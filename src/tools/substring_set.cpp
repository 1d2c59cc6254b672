/*
 * Builds a keyword automaton and runs text through it. The constructor first lays the needles out
 * as a tree of shared prefixes, then walks it breadth first to give each node a fail link to the
 * longest proper suffix that is also a prefix in the tree. Searching follows an edge for each unit
 * or falls back along those links, so the text is never reread.
 */
#include "tools/substring_set.h"

#include <deque>

namespace gridora::tools {

namespace {

// The unit fills the low 16 bits and the node the bits above; the constructor unpacks keys the
// same way.
quint64 edgeKey(int node, char16_t unit) {
    return (quint64(quint32(node)) << 16) | unit;
}

} // namespace

SubstringSet::SubstringSet(const QStringList& needles) {
    for (int i = 0; i < needles.size(); ++i) {
        const QString& needle = needles.at(i);
        if (needle.isEmpty())
            continue;
        int node = 0;
        for (QChar c : needle) {
            const quint64 key = edgeKey(node, c.unicode());
            auto it = edges_.constFind(key);
            if (it == edges_.cend()) {
                nodes_.push_back(Node{});
                edges_.insert(key, int(nodes_.size()) - 1);
                node = int(nodes_.size()) - 1;
            } else {
                node = *it;
            }
        }
        // The first index wins when a needle is repeated.
        if (nodes_[size_t(node)].output < 0)
            nodes_[size_t(node)].output = i;
    }
    needleCount_ = needles.size();
    // Children by node, for the breadth-first pass that sets the fail links.
    std::vector<std::vector<std::pair<char16_t, int>>> children(nodes_.size());
    for (auto it = edges_.cbegin(); it != edges_.cend(); ++it)
        children[size_t(it.key() >> 16)].push_back({char16_t(it.key() & 0xFFFF), it.value()});
    std::deque<int> queue;
    for (const auto& [unit, child] : children[0]) {
        nodes_[size_t(child)].fail = 0;
        queue.push_back(child);
    }
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        Node& n = nodes_[size_t(node)];
        const Node& failNode = nodes_[size_t(n.fail)];
        // The fail node is shallower, so breadth-first order has already completed its links.
        n.nextOutput = failNode.output >= 0 ? n.fail : failNode.nextOutput;
        n.anyOutput = n.output >= 0 || n.nextOutput >= 0;
        for (const auto& [unit, child] : children[size_t(node)]) {
            // With needles "abcd" and "bc", node "abc" fails to "bc", so "abcx" is a hit at its
            // third unit.
            int f = n.fail;
            while (true) {
                auto it = edges_.constFind(edgeKey(f, unit));
                if (it != edges_.cend() && *it != child) {
                    nodes_[size_t(child)].fail = *it;
                    break;
                }
                if (f == 0) {
                    nodes_[size_t(child)].fail = 0;
                    break;
                }
                f = nodes_[size_t(f)].fail;
            }
            queue.push_back(child);
        }
    }
}

// Fail links lead to ever shorter prefixes and end at the root, which absorbs units without an
// edge.
int SubstringSet::step(int state, char16_t unit) const {
    while (true) {
        auto it = edges_.constFind(edgeKey(state, unit));
        if (it != edges_.cend())
            return *it;
        if (state == 0)
            return 0;
        state = nodes_[size_t(state)].fail;
    }
}

bool SubstringSet::containsAny(QStringView text) const {
    if (edges_.isEmpty())
        return false;
    int state = 0;
    for (QChar c : text) {
        state = step(state, c.unicode());
        if (nodes_[size_t(state)].anyOutput)
            return true;
    }
    return false;
}

} // namespace gridora::tools
