#pragma once

#include <QVariant>
#include <vector>

namespace platform::store::detail {

// A to-one relationship as a row keeps it.
struct StoredLink {
    qint64 targetId = 0;  // 0: no target
    qint64 position = 0;  // place in the inverse when that is ordered
};

// An object's stored state: attribute values by attribute index, to-one links by
// to-one index.
struct StoredRow {
    qint64 id = 0;
    std::vector<QVariant> values;
    std::vector<StoredLink> links;
};

}  // namespace platform::store::detail
