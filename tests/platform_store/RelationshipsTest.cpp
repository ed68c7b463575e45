// Relationships: ordered members, both sides kept in step, delete rules, and one
// object per row.
#include <QDateTime>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "ShelfStore.h"
#include "SqliteProbe.h"
#include "support/TestDirs.h"

namespace {

using namespace platform::store;
using namespace store_testing;

// Links objects through the fixture's store, saves, and then usually calls reopen(), which
// replaces the model, coordinator and context so that later reads come from the file. Pointers
// taken before a reopen belong to the old context, so the tests look their boxes up again with
// boxLabelled(). Links are set from the member's side, and the owner's list is expected to follow
// at once, before any save. Where the file itself matters, a SqliteProbe reads or writes it beside
// the store.
const QString kItems = QStringLiteral("items");
const QString kTags = QStringLiteral("tags");
const QString kBox = QStringLiteral("box");

// Members are public because the case lambdas below reach them through a RelationshipsTest
// reference, which protected access would refuse even inside a TEST_F body.
class RelationshipsTest : public ::testing::Test {
public:
    // The old store is destroyed before the new one is built. Assigning alone would open the
    // second store while the first still had the file open.
    void reopen()
    {
        store.reset();
        store = std::make_unique<ShelfStore>(path);
    }
    ManagedObjectContext& context() { return *store->context; }
    // Returns the first box with the label, so labels should be unique within a test. A miss
    // records a failure but does not stop the test, and the caller gets null.
    ManagedObject* boxLabelled(const QString& label)
    {
        for (ManagedObject* box : context().fetch(QStringLiteral("Box"), {QStringLiteral("label")})) {
            if (box->value(QStringLiteral("label")).toString() == label)
                return box;
        }
        ADD_FAILURE() << "no box " << label.toStdString();
        return nullptr;
    }
    // Sets only the item's side of the relation. The box's "items" list is updated by that, with
    // the new item last, and nothing is saved here.
    ManagedObject* addItem(ManagedObject* box, const QString& name)
    {
        ManagedObject* item = insertNamed(context(), QStringLiteral("Item"), name);
        item->setObject(kBox, box);
        return item;
    }

    // The order of these three matters: each initializer uses the member before it, and
    // destruction runs backwards, so the store is gone before the directory object.
    testing_support::ScratchDir dir;
    QString path = dir.filePath(QStringLiteral("shelf.sqlite"));
    std::unique_ptr<ShelfStore> store = std::make_unique<ShelfStore>(path);
};

TEST_F(RelationshipsTest, OrderedMembersKeepTheirOrderWhenMovedAndReopened)
{
    ManagedObject* a = insertBox(context(), QStringLiteral("a"));
    ManagedObject* b = insertBox(context(), QStringLiteral("b"));
    for (const char* name : {"one", "two", "three"}) {
        addItem(a, QString::fromLatin1(name));
        ASSERT_TRUE(context().save());  // one save per member, as a capture does
    }
    // Index 1 of one, two, three is "two". Taking the middle member shows that its neighbours keep
    // their order, and the checks before the save show that both lists change in memory.
    ManagedObject* two = a->objects(kItems).at(1);
    two->setObject(kBox, b);
    EXPECT_EQ(namesOf(a->objects(kItems)), QStringList({"one", "three"}));
    EXPECT_EQ(namesOf(b->objects(kItems)), QStringList({"two"}));
    EXPECT_EQ(two->object(kBox), b);
    ASSERT_TRUE(context().save());

    reopen();
    a = boxLabelled(QStringLiteral("a"));
    EXPECT_EQ(namesOf(a->objects(kItems)), QStringList({"one", "three"}));
    EXPECT_EQ(namesOf(boxLabelled(QStringLiteral("b"))->objects(kItems)), QStringList({"two"}));
    // A member linked after reopening goes after the stored ones.
    addItem(a, QStringLiteral("four"));
    addItem(a, QStringLiteral("five"));
    ASSERT_TRUE(context().save());
    reopen();
    EXPECT_EQ(namesOf(boxLabelled(QStringLiteral("a"))->objects(kItems)),
              QStringList({"one", "three", "four", "five"}));
}

// Rows whose store order is not their place in the relation, so that only the
// positions can give the order back.
struct OutOfOrderRows {
    const char* name;
    std::function<void(RelationshipsTest&)> make;  // items of box "a"
    QStringList order;
};

// Each case starts with a new file, lets make() fill it, and reads the members back after a
// reopen, so the order cannot come from a list kept in memory.
TEST_F(RelationshipsTest, MembersComeBackByPositionWhateverOrderTheirRowsHave)
{
    const OutOfOrderRows cases[] = {
        {"made in one order, linked in the other",
         [](RelationshipsTest& t) {
             ManagedObject* box = insertBox(t.context(), QStringLiteral("a"));
             // Creation runs three, two, one, and prepend turns the list round, so the links below
             // are made as one, two, three against the order of creation.
             QList<ManagedObject*> items;
             for (const char* name : {"three", "two", "one"})
                 items.prepend(insertNamed(t.context(), QStringLiteral("Item"), QString::fromLatin1(name)));
             // The unlinked items are saved first, so the rows exist before any of them has a
             // place in the relation.
             ASSERT_TRUE(t.context().save());
             for (ManagedObject* item : items) {
                 item->setObject(kBox, box);
                 ASSERT_TRUE(t.context().save());
             }
         },
         {"one", "two", "three"}},
        {"written by another program",
         [](RelationshipsTest& t) {
             insertBox(t.context(), QStringLiteral("a"));
             ASSERT_TRUE(t.context().save());
             // The positions 0, 4 and 7 belong to the rows 2, 3 and 1, which gives one, two,
             // three. The gaps are deliberate, and box = 1 relies on the first box of a new file
             // having _id 1.
             SqliteProbe(t.path).exec(QStringLiteral(
                 "INSERT INTO Item(_id, name, box, _order_box) VALUES (1, 'three', 1, 7), (2, 'one', 1, 0), "
                 "(3, 'two', 1, 4)"));
         },
         {"one", "two", "three"}},
    };
    for (const OutOfOrderRows& c : cases) {
        SCOPED_TRACE(c.name);
        // The store lets go of the file before it is removed, and the next ShelfStore then creates
        // an empty one at the same path.
        store.reset();
        QFile::remove(path);
        store = std::make_unique<ShelfStore>(path);
        c.make(*this);
        reopen();
        ManagedObject* box = boxLabelled(QStringLiteral("a"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(namesOf(box->objects(kItems)), c.order);
        // A member linked now goes after all of them.
        addItem(box, QStringLiteral("last"));
        ASSERT_TRUE(context().save());
        reopen();
        // In the second case the new position has to be above 7. Using the member count, 3, would
        // give one (0), last (3), two (4), three (7).
        EXPECT_EQ(namesOf(boxLabelled(QStringLiteral("a"))->objects(kItems)), c.order + QStringList{"last"});
    }
}

// Covers both delete rules at once: items go with their box, while tags stay and lose the link.
// The second box shows that the cascade stops at the deleted box's own items.
TEST_F(RelationshipsTest, DeletingABoxDeletesItsItemsAndUnlinksItsTags)
{
    ManagedObject* doomed = insertBox(context(), QStringLiteral("doomed"));
    ManagedObject* kept = insertBox(context(), QStringLiteral("kept"));
    addItem(doomed, QStringLiteral("lost"));
    addItem(kept, QStringLiteral("stays"));
    insertNamed(context(), QStringLiteral("Tag"), QStringLiteral("red"))->setObject(kBox, doomed);
    ASSERT_TRUE(context().save());
    reopen();  // the delete finds the members in the file, not in memory

    context().deleteObject(boxLabelled(QStringLiteral("doomed")));
    ASSERT_TRUE(context().save());
    reopen();
    SqliteProbe probe(path);
    // Joins all the item names in the file, so a surviving "lost" would show up in the text.
    EXPECT_EQ(probe.text(QStringLiteral("SELECT group_concat(name) FROM Item")), QStringLiteral("stays"));
    const QList<ManagedObject*> tags = context().fetch(QStringLiteral("Tag"), {QStringLiteral("name")});
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags.front()->object(kBox), nullptr);
    EXPECT_EQ(probe.text(QStringLiteral("PRAGMA foreign_key_check")), QString());
}

// Deletes one member of the ordered relation and one of the unordered, and expects both lists to
// shrink before the save and to stay so after a reopen.
TEST_F(RelationshipsTest, DeletingAMemberTakesItOutOfItsOwner)
{
    ManagedObject* box = insertBox(context(), QStringLiteral("box"));
    for (const char* name : {"one", "two", "three"})
        addItem(box, QString::fromLatin1(name));
    ManagedObject* tag = insertNamed(context(), QStringLiteral("Tag"), QStringLiteral("red"));
    tag->setObject(kBox, box);
    ASSERT_TRUE(context().save());

    context().deleteObject(box->objects(kItems).at(1));
    context().deleteObject(tag);
    EXPECT_EQ(namesOf(box->objects(kItems)), QStringList({"one", "three"}));
    EXPECT_TRUE(box->objects(kTags).isEmpty());
    // The delete rule runs from owner to member only, so losing members must not delete the box.
    EXPECT_FALSE(box->isDeleted());
    ASSERT_TRUE(context().save());
    reopen();
    EXPECT_EQ(namesOf(boxLabelled(QStringLiteral("box"))->objects(kItems)), QStringList({"one", "three"}));
    EXPECT_TRUE(boxLabelled(QStringLiteral("box"))->objects(kTags).isEmpty());
}

TEST_F(RelationshipsTest, TheSameRowIsAlwaysTheSameObject)
{
    addItem(insertBox(context(), QStringLiteral("box")), QStringLiteral("one"));
    ASSERT_TRUE(context().save());
    reopen();

    const QList<ManagedObject*> items = context().fetch(QStringLiteral("Item"), {QStringLiteral("name")});
    ASSERT_EQ(items.size(), 1);
    ManagedObject* box = items.front()->object(kBox);  // read from the file through the item
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(boxLabelled(QStringLiteral("box")), box);
    // QList compares the pointers here, so this asks for the very same objects and not just for
    // equal values.
    EXPECT_EQ(box->objects(kItems), items);
    EXPECT_EQ(context().fetch(QStringLiteral("Item"), {QStringLiteral("name")}), items);
}

TEST_F(RelationshipsTest, FetchSortsAndSeesUnsavedChanges)
{
    // The dates are the first of January 2001, 1999 and 2000 in UTC, inserted in neither ascending
    // nor descending order, so that insertion order cannot pass for a sort.
    insertBox(context(), QStringLiteral("2001"), QDateTime::fromMSecsSinceEpoch(978307200000));
    insertBox(context(), QStringLiteral("1999"), QDateTime::fromMSecsSinceEpoch(915148800000));
    insertBox(context(), QStringLiteral("2000"), QDateTime::fromMSecsSinceEpoch(946684800000));
    ASSERT_TRUE(context().save());
    reopen();

    // Neither this delete nor the insert after it is saved. The fetch must leave out a row that is
    // still in the file and sort in a box that is not there yet.
    context().deleteObject(boxLabelled(QStringLiteral("2000")));
    insertBox(context(), QStringLiteral("2002 unsaved"), QDateTime::fromMSecsSinceEpoch(1009843200000));
    QStringList labels;
    QString error;
    // The false asks for descending order, so the unsaved box of 2002 comes first.
    for (ManagedObject* box : context().fetch(QStringLiteral("Box"), {QStringLiteral("made"), false}, &error))
        labels.append(box->value(QStringLiteral("label")).toString());
    EXPECT_EQ(labels, QStringList({"2002 unsaved", "2001", "1999"}));
    EXPECT_TRUE(error.isEmpty());

    // An unknown sort key gives an empty list and an error, not the boxes in some other order.
    EXPECT_TRUE(context().fetch(QStringLiteral("Box"), {QStringLiteral("colour")}, &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("No attribute Box.colour to sort by"));
}

}  // namespace
