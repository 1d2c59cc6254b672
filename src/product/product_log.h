#pragma once

#include <QLoggingCategory>

namespace gridora::product {

// Log lines of the product data tools ("gridora.product"): failures that were caught and dealt with.
Q_DECLARE_LOGGING_CATEGORY(productLog)

} // namespace gridora::product
