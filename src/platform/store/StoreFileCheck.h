#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/store/ManagedObjectModel.h"
#include "platform/store/SqliteConnection.h"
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

// Looks at an existing store's header and schema through a read-only connection, so
// that a file this model cannot use is left exactly as it was. Reads no page of rows:
// the time it takes does not grow with the store.
StoreFileCheck checkStoreFile(const QString& path, const ManagedObjectModel& model,
                              const std::vector<EntityTable>& tables);

QString damagedStoreError();

// A connection that can only read the file and writes nothing beside it while no
// write-ahead log is there.
std::unique_ptr<SqliteConnection> openForReading(const QString& path, QString* error);

}  // namespace platform::store::detail
