/*
 * Owns at most one SQLiteStore and passes questions on to it, answering false while there is none.
 * The damage handler is kept here as well as in the store, so it can be set before or after the
 * store is added.
 */
#include "platform/store/PersistentStoreCoordinator.h"

#include "platform/store/SQLiteStore.h"

namespace platform::store {

PersistentStoreCoordinator::PersistentStoreCoordinator(const ManagedObjectModel& model) : m_model(model) {}

PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

bool PersistentStoreCoordinator::addSQLiteStore(const QString& path, QString* error, QString* details,
                                                bool deferEmptySchema)
{
    QString errorText;
    QString detailText;
    // A second call fails and leaves the first store in place.
    if (m_store) {
        errorText = QStringLiteral("A store is already added");
        detailText = m_store->path();
    } else {
        m_store = detail::SQLiteStore::open(m_model, path, &errorText, &detailText, deferEmptySchema);
        if (m_store)
            m_store->setDamageHandler(m_damagedStoreHandler);
    }
    if (error)
        *error = errorText;
    if (details)
        *details = detailText;
    // Success is judged by the text alone, so SQLiteStore::open has to set an error whenever it
    // returns null.
    return errorText.isEmpty();
}

bool PersistentStoreCoordinator::isReadOnly() const
{
    return m_store && m_store->isReadOnly();
}

bool PersistentStoreCoordinator::isSchemaPending() const
{
    return m_store && m_store->isSchemaPending();
}

void PersistentStoreCoordinator::setDamagedStoreHandler(DamagedStoreHandler handler)
{
    m_damagedStoreHandler = std::move(handler);
    if (m_store)
        m_store->setDamageHandler(m_damagedStoreHandler);
}

}  // namespace platform::store
