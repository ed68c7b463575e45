/*
 * Opens the project store on demand as a chain: asking for the context builds the coordinator,
 * which first asks for the model, and each getter keeps what it made for later calls. A failed
 * open and damage reported later both end in unresolvedError(), which does not return. The notices
 * should be set before the first use of the store, because its state is told only while the
 * coordinator is being built.
 */
#include "app/store/ProjectStoreStack.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <utility>

#include "app/store/MorvikStoreModel.h"
#include "platform/core/Log.h"

ProjectStoreStack::ProjectStoreStack(QString storePath) : m_storePath(std::move(storePath)) {}

ProjectStoreStack::~ProjectStoreStack() = default;

void ProjectStoreStack::setUnresolvedErrorNotice(UnresolvedErrorNotice notice)
{
    m_notice = std::move(notice);
}

void ProjectStoreStack::setStoreNotice(StoreNoticeHandler notice)
{
    m_storeNotice = std::move(notice);
}

QString ProjectStoreStack::projectsFolder() const
{
    return QFileInfo(m_storePath).absolutePath() + QStringLiteral("/Projects");
}

void ProjectStoreStack::unresolvedError(const QString& error, const QString& details)
{
    platform::log(QStringLiteral("Unresolved error %1, %2").arg(error, details));
    // The store asked for again while the notice is shown ends the process at once.
    if (m_notice && !m_ending) {
        m_ending = true;
        m_notice(error, m_storePath);
    }
    // Not returning here is what lets persistentStoreCoordinator() carry on after its failure
    // branch as if the store were open.
    std::exit(EXIT_FAILURE);
}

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
    // An empty store file where projects were captured is more likely a store lost
    // than a new one: it stays as it is until the user makes a change.
    const QFileInfo file(m_storePath);
    // Worked out before addSQLiteStore(), which can write the file and so change the answer. All
    // three must hold: the file exists, has zero bytes, and Projects has at least one subfolder.
    // The "." and ".." entries are left out because they would make an empty folder look used.
    const bool keepEmptyFile =
        file.isFile() && file.size() == 0 &&
        !QDir(projectsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
    QString error;
    QString details;
    if (!coordinator->addSQLiteStore(m_storePath, &error, &details, keepEmptyFile))
        unresolvedError(error, details);
    coordinator->setDamagedStoreHandler(
        [this](const QString& damage, const QString& where) { unresolvedError(damage, where); });
    // Kept in the member before any notice goes out, so a handler that asks for the coordinator
    // gets this one instead of opening the store again.
    m_coordinator = std::move(coordinator);
    if (m_coordinator->isReadOnly()) {
        tell(StoreNotice::ReadOnly);
    } else if (m_coordinator->isSchemaPending()) {
        platform::log(QStringLiteral("The store file is empty, the project folders are kept: %1").arg(m_storePath));
        tell(StoreNotice::EmptyBesideProjects);
    }
    return m_coordinator.get();
}

void ProjectStoreStack::tell(StoreNotice notice)
{
    if (m_storeNotice)
        m_storeNotice(notice, m_storePath);
}

platform::store::ManagedObjectContext* ProjectStoreStack::managedObjectContext()
{
    if (!m_context) {
        m_context = std::make_unique<platform::store::ManagedObjectContext>(*persistentStoreCoordinator());
        // The callback is taken out of the member before it runs, so it runs once, and m_context
        // is already set, so it can ask for the context itself.
        if (std::function<void()> opened = std::exchange(m_opened, nullptr))
            opened();
    }
    return m_context.get();
}

// Holds one waiting callback: a second call before the context is built replaces the first.
void ProjectStoreStack::whenOpened(std::function<void()> opened)
{
    if (m_context)
        opened();
    else
        m_opened = std::move(opened);
}
