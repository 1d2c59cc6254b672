/*
 * Defines the category object that the header declares for logging.
 */
#include "product/product_log.h"

namespace gridora::product {

Q_LOGGING_CATEGORY(productLog, "gridora.product")

} // namespace gridora::product
