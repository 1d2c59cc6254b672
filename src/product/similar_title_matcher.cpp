/*
 * Builds the function that tests keys against one value; it holds comparer and prepared value by
 * shared pointer, so both outlive the call and copies share them.
 */
#include "product/similar_title_matcher.h"

#include "product/prepared_title.h"
#include "product/title_compare.h"

#include <memory>

namespace gridora::product {

app::KeyMatcher similarTitleMatcher(const QString& value) {
    auto comparer = std::make_shared<TitleComparer>(CompareTitlesRules{});
    auto prepared = std::make_shared<const PreparedTitle>(comparer->prepare(value));
    return [comparer, prepared](const QString& key) {
        return comparer->compare(*prepared, comparer->prepare(key), WordsMatchOneWay, SkuMatchOff, 1);
    };
}

} // namespace gridora::product
