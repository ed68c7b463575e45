#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace store_testing {

// A model that uses every feature of the store: "Box" has one attribute of each
// type (and an optional one), an ordered cascading to-many "items" and an unordered
// nullifying to-many "tags".
std::unique_ptr<platform::store::ManagedObjectModel> createShelfModel();

// A box with every required value set.
platform::store::ManagedObject* insertBox(platform::store::ManagedObjectContext& context, const QString& label,
                                         const QDateTime& made = QDateTime::fromMSecsSinceEpoch(0));
platform::store::ManagedObject* insertNamed(platform::store::ManagedObjectContext& context, const QString& entity,
                                           const QString& name);
// The names of objects, in list order.
QStringList namesOf(const QList<platform::store::ManagedObject*>& objects);

// The model, a coordinator with the store at `path` opened, and a context.
struct ShelfStore {
    explicit ShelfStore(const QString& path);

    std::unique_ptr<platform::store::ManagedObjectModel> model;
    std::unique_ptr<platform::store::PersistentStoreCoordinator> coordinator;
    std::unique_ptr<platform::store::ManagedObjectContext> context;
    QString openError;
};

}  // namespace store_testing
