/*
 * Builds the model used by the store tests, opens a store on it and fills objects with valid
 * values. The coordinator is built on the model and the context on the coordinator, so ShelfStore
 * creates them in that order, and its member order destroys them in reverse. The insert helpers
 * only add objects to the context, and callers save when they need rows in the file.
 */
#include "ShelfStore.h"

#include <gtest/gtest.h>

namespace store_testing {

using namespace platform::store;

// The 3 is the schema version, which opening writes to user_version. StoreOpeningTest expects that
// number and one table for each of the three entities, so changes here must be matched there.
std::unique_ptr<ManagedObjectModel> createShelfModel()
{
    auto model = std::make_unique<ManagedObjectModel>(QStringLiteral("Shelf"), 3);
    // This reference is used again after further addEntity calls, so adding an entity must not
    // move the earlier ones.
    EntityDescription& box = model->addEntity(QStringLiteral("Box"));
    box.addAttribute(QStringLiteral("label"), AttributeType::String);
    box.addAttribute(QStringLiteral("made"), AttributeType::Date);
    box.addAttribute(QStringLiteral("weight"), AttributeType::Float);
    box.addAttribute(QStringLiteral("count"), AttributeType::Int32);
    box.addAttribute(QStringLiteral("serial"), AttributeType::Int64);
    box.addAttribute(QStringLiteral("ratio"), AttributeType::Double);
    box.addAttribute(QStringLiteral("sealed"), AttributeType::Bool);
    // The last argument makes "note" optional, so it may be saved without a value.
    box.addAttribute(QStringLiteral("note"), AttributeType::String, true);
    EntityDescription& item = model->addEntity(QStringLiteral("Item"));
    item.addAttribute(QStringLiteral("name"), AttributeType::String);
    EntityDescription& tag = model->addEntity(QStringLiteral("Tag"));
    tag.addAttribute(QStringLiteral("name"), AttributeType::String);
    // An ordered relation keeps each member's position in the item's _order_box column, which
    // RelationshipsTest writes directly.
    model->addOneToMany(box, QStringLiteral("items"), item, QStringLiteral("box"),
                        {.ordered = true, .ownerDeleteRule = DeleteRule::Cascade});
    model->addOneToMany(box, QStringLiteral("tags"), tag, QStringLiteral("box"));
    return model;
}

// "note" is left unset because it is optional. The other attributes all need a value, since a save
// fails on a missing one.
ManagedObject* insertBox(ManagedObjectContext& context, const QString& label, const QDateTime& made)
{
    ManagedObject* box = context.insertNewObject(QStringLiteral("Box"));
    box->setValue(QStringLiteral("label"), label);
    box->setValue(QStringLiteral("made"), made);
    box->setValue(QStringLiteral("weight"), 1.0f);
    box->setValue(QStringLiteral("count"), 1);
    box->setValue(QStringLiteral("serial"), qint64(1));
    box->setValue(QStringLiteral("ratio"), 1.0);
    box->setValue(QStringLiteral("sealed"), false);
    return box;
}

ManagedObject* insertNamed(ManagedObjectContext& context, const QString& entity, const QString& name)
{
    ManagedObject* object = context.insertNewObject(entity);
    object->setValue(QStringLiteral("name"), name);
    return object;
}

QStringList namesOf(const QList<ManagedObject*>& objects)
{
    QStringList names;
    for (const ManagedObject* object : objects)
        names.append(object->value(QStringLiteral("name")).toString());
    return names;
}

// A failed open is recorded as a test failure but does not stop construction: the context is still
// created, and openError keeps the message for the caller.
ShelfStore::ShelfStore(const QString& path)
    : model(createShelfModel()), coordinator(std::make_unique<PersistentStoreCoordinator>(*model))
{
    QString details;
    if (!coordinator->addSQLiteStore(path, &openError, &details))
        ADD_FAILURE() << "store not opened: " << openError.toStdString() << ", " << details.toStdString();
    context = std::make_unique<ManagedObjectContext>(*coordinator);
}

}  // namespace store_testing
