#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/store/ManagedObjectModel.h"

namespace platform::store {

namespace detail {
class SQLiteStore;
}

// Joins a model to the SQLite file that keeps its objects.
class PersistentStoreCoordinator {
public:
    explicit PersistentStoreCoordinator(const ManagedObjectModel& model);
    ~PersistentStoreCoordinator();
    PersistentStoreCoordinator(const PersistentStoreCoordinator&) = delete;
    PersistentStoreCoordinator& operator=(const PersistentStoreCoordinator&) = delete;

    const ManagedObjectModel& managedObjectModel() const { return m_model; }

    // Opens the store file, creating a missing one empty with the model's schema.
    // A file that is damaged, is not a database or has a schema version this model
    // cannot open is left untouched and gives false, with a short error and details
    // (the file and the cause). One store per coordinator. With `deferEmptySchema` an
    // existing empty file stays untouched until the first save (it reads as empty).
    bool addSQLiteStore(const QString& path, QString* error, QString* details, bool deferEmptySchema = false);
    bool hasStore() const { return m_store != nullptr; }
    // The store could only be opened for reading: saves fail.
    bool isReadOnly() const;
    // The store is an empty file that the first save gives its schema.
    bool isSchemaPending() const;

    // Told, with an error and details like those of addSQLiteStore, when a read or a
    // save meets a damaged page of the added store; the operation fails all the same.
    using DamagedStoreHandler = std::function<void(const QString& error, const QString& details)>;
    void setDamagedStoreHandler(DamagedStoreHandler handler);

private:
    friend class ManagedObjectContext;
    detail::SQLiteStore* store() const { return m_store.get(); }

    const ManagedObjectModel& m_model;
    std::unique_ptr<detail::SQLiteStore> m_store;
    DamagedStoreHandler m_damagedStoreHandler;
};

}  // namespace platform::store
