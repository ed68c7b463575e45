#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"

// The project store's model, coordinator and one main-thread context, built on first
// use and kept for the whole run. A store file that cannot be opened, or a damaged page
// met later, is the app's one fatal error: it is logged as "Unresolved error <error>,
// <details>", the notice (if one is set) tells the user, and the process ends with a
// failure status, the file left as it was.
//
// Two states of a store that opens are told too, once, when it is built: a store that
// can only be read, and an empty (zero-byte) store file beside project folders. That
// file is left as it is, reading as a store without projects, until the first save
// gives it its schema; a store file made for a new data folder is written at once.
class ProjectStoreStack {
public:
    // Shown before the process ends; returns when the user has read it.
    using UnresolvedErrorNotice = std::function<void(const QString& error, const QString& storePath)>;

    enum class StoreNotice {
        ReadOnly,             // no change to the projects can be saved
        EmptyBesideProjects,  // the store lists no projects, the project folders are kept
    };
    using StoreNoticeHandler = std::function<void(StoreNotice notice, const QString& storePath)>;

    explicit ProjectStoreStack(QString storePath);
    ~ProjectStoreStack();
    ProjectStoreStack(const ProjectStoreStack&) = delete;
    ProjectStoreStack& operator=(const ProjectStoreStack&) = delete;

    void setUnresolvedErrorNotice(UnresolvedErrorNotice notice);
    void setStoreNotice(StoreNoticeHandler notice);

    // The "Projects" folder beside the store file.
    QString projectsFolder() const;
    // Runs once, right after the context has first been built (the store is opened on
    // first use, not at launch); at once when it already has been.
    void whenOpened(std::function<void()> opened);

    // The first call builds the model, then the coordinator with its store, then the
    // context; later calls return the same objects.
    platform::store::ManagedObjectContext* managedObjectContext();
    platform::store::ManagedObjectModel* managedObjectModel();
    platform::store::PersistentStoreCoordinator* persistentStoreCoordinator();

private:
    [[noreturn]] void unresolvedError(const QString& error, const QString& details);
    void tell(StoreNotice notice);

    QString m_storePath;
    UnresolvedErrorNotice m_notice;
    StoreNoticeHandler m_storeNotice;
    std::function<void()> m_opened;
    bool m_ending = false;
    // In build order, so each goes before what it refers to.
    std::unique_ptr<platform::store::ManagedObjectModel> m_model;
    std::unique_ptr<platform::store::PersistentStoreCoordinator> m_coordinator;
    std::unique_ptr<platform::store::ManagedObjectContext> m_context;
};
