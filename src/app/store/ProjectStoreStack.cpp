#include "app/store/ProjectStoreStack.h"

#include <cstdlib>

#include "app/store/MorvikStoreModel.h"
#include "platform/core/Log.h"

ProjectStoreStack::ProjectStoreStack(QString storePath) : m_storePath(std::move(storePath)) {}

ProjectStoreStack::~ProjectStoreStack() = default;

platform::store::ManagedObjectModel* ProjectStoreStack::managedObjectModel()
{
    if (!m_model)
        m_model = createMorvikStoreModel();
    return m_model.get();
}

platform::store::PersistentStoreCoordinator* ProjectStoreStack::persistentStoreCoordinator()
{
    if (m_coordinator)
        return m_coordinator.get();
    auto coordinator = std::make_unique<platform::store::PersistentStoreCoordinator>(*managedObjectModel());
    QString error;
    QString details;
    if (!coordinator->addSQLiteStore(m_storePath, &error, &details)) {
        platform::log(QStringLiteral("Unresolved error %1, %2").arg(error, details));
        std::exit(EXIT_FAILURE);
    }
    m_coordinator = std::move(coordinator);
    return m_coordinator.get();
}

platform::store::ManagedObjectContext* ProjectStoreStack::managedObjectContext()
{
    if (!m_context)
        m_context = std::make_unique<platform::store::ManagedObjectContext>(*persistentStoreCoordinator());
    return m_context.get();
}
