#pragma once

#include <QString>
#include <vector>

#include "platform/store/ManagedObjectModel.h"
#include "platform/store/StoreSchema.h"

namespace platform::store::detail {

struct StoreFileCheck {
    enum class State {
        Empty,     // missing, or a database without tables: the schema is to be made
        Current,   // a sound store of this model's version
        Unusable,  // anything else; error and details say why
    };
    State state;
    QString error;
    QString details;
};

// Looks at an existing store through a read-only connection, so that a file this
// model cannot use is left exactly as it was.
StoreFileCheck checkStoreFile(const QString& path, const ManagedObjectModel& model,
                              const std::vector<EntityTable>& tables);

}  // namespace platform::store::detail
