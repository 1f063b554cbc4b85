/*
 * Pins down how Object behaves as a tree node: which signals a change or move emits, in which
 * order, with which arguments and to which ancestors. SignalLog writes the signals of watched
 * objects into one list of strings, and the fixture builds a root with three children to act upon.
 * The bubbling tests use plain tags instead, to find where a parent stands among a child's
 * receivers. Copying, thumbnails and the locking handle ObjectLocked follow at the end, with
 * reference counts checked throughout.
 */
#include "model/base/Object.h"
#include "model/base/ObjectLocked.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

using Hueloom::Object;
using Hueloom::ObjectLocked;
using Hueloom::ObjectSP;

// Accepts null, since a move from or to nowhere reports a null parent; that shows up in the log as
// "null".
QString nameOf(const Object *object)
{
    return object ? object->objectName() : QStringLiteral("null");
}

// Writes every tree and change signal of the objects it watches into one log
// in emission order, so tests can compare order and arguments at once.
class SignalLog
{
public:
    // Has to be called before the action under test, and once per object: a second call would
    // connect again and double its entries.
    void watch(Object *object)
    {
        // Fixed when watching starts, so the prefix stays the same after a rename: an object
        // watched as "o" logs "o:nameChanged(renamed)".
        const QString who = object->objectName();
        using Move = void (Object::*)(Object *, Object *, int, Object *, int);
        // These five share one signature, so a single handler can serve them, told apart by the
        // text beside each pointer.
        const std::pair<Move, const char *> moves[] = {
            {&Object::objectAboutToBeMoved, "objectAboutToBeMoved"},
            {&Object::objectChildAboutToBeMoved, "objectChildAboutToBeMoved"},
            {&Object::objectMoved, "objectMoved"},
            {&Object::objectChildMoved, "objectChildMoved"},
            {&Object::objectParentMoved, "objectParentMoved"},
        };
        for (const auto &move : moves) {
            const QString signal = QString::fromLatin1(move.second);
            QObject::connect(
                object, move.first, object,
                [this, who, signal](Object *o, Object *oldParent, int oldIndex, Object *newParent, int newIndex) {
                    // The four texts go in with one call, then the later calls fill %5, %6 and %7
                    // in turn, since arg() replaces the lowest marker left. A finished entry reads
                    // "b:objectMoved(b,root,1,other,0)".
                    entries << QStringLiteral("%1:%2(%3,%4,%5,%6,%7)")
                                   .arg(who, signal, nameOf(o), nameOf(oldParent))
                                   .arg(oldIndex)
                                   .arg(nameOf(newParent))
                                   .arg(newIndex);
                });
        }
        QObject::connect(object, &Object::childrenChanged, object, [this, who](Object *o) {
            entries << QStringLiteral("%1:childrenChanged(%2)").arg(who, nameOf(o));
        });
        // objectChanged has two forms. This one names the object and travels up the tree; the next
        // carries just the property. They log differently, as "(g,identifier)" and "(identifier)".
        QObject::connect(object, qOverload<Object *, const QString &>(&Object::objectChanged), object,
                         [this, who](Object *o, const QString &property) {
                             entries << QStringLiteral("%1:objectChanged(%2,%3)").arg(who, nameOf(o), property);
                         });
        QObject::connect(object, qOverload<const QString &>(&Object::objectChanged), object,
                         [this, who](const QString &property) {
                             entries << QStringLiteral("%1:objectChanged(%2)").arg(who, property);
                         });
        QObject::connect(object, &Object::nameChanged, object, [this, who](Object *o) {
            entries << QStringLiteral("%1:nameChanged(%2)").arg(who, nameOf(o));
        });
        QObject::connect(object, &Object::identifierChanged, object,
                         [this, who]() { entries << QStringLiteral("%1:identifierChanged").arg(who); });
        QObject::connect(object, &Object::generatedFromChanged, object,
                         [this, who]() { entries << QStringLiteral("%1:generatedFromChanged").arg(who); });
        QObject::connect(object, &Object::assetModified, object,
                         [this, who]() { entries << QStringLiteral("%1:assetModified").arg(who); });
        QObject::connect(object, &Object::thumbnailChanged, object, [this, who](Object *o) {
            entries << QStringLiteral("%1:thumbnailChanged(%2)").arg(who, nameOf(o));
        });
    }

    // Hands out the entries and empties the log, so the next comparison sees only what happened
    // since.
    QStringList take()
    {
        QStringList result = entries;
        entries.clear();
        return result;
    }

    // Open to the tests, which also add lines of their own between the recorded signals.
    QStringList entries;
};

// Exposes the protected notification slot.
class Probe : public Object
{
    Q_OBJECT
public:
    using Object::notifyPropertyChanged;
};

// The result has no reference yet: the caller must put it into a counted pointer or under a
// parent, or it leaks. The name is also the objectName that nameOf() reads.
Object *makeNamed(const QString &name)
{
    Object *object = new Object;
    object->setName(name);
    return object;
}

// Gives each test a fresh tree and an empty log, so expected entries start with the test's own
// first action.
class ObjectTreeTest : public ::testing::Test
{
protected:
    // root holds three children a, b, c, in that order. The log watches them
    // before the tree is built, so its entries follow emission order.
    void SetUp() override
    {
        root = ObjectSP(makeNamed(QStringLiteral("root")));
        log.watch(root.data());
        for (const char *name : {"a", "b", "c"}) {
            // Raw until addToParent() below, where the parent takes the first reference.
            Object *child = makeNamed(QString::fromLatin1(name));
            log.watch(child);
            child->addToParent(root.data());
        }
        // Each child now has two references, the parent's and the fixture's. Tests that want a
        // child to die with the tree reset its member first.
        a = root->childObject(0);
        b = root->childObject(1);
        c = root->childObject(2);
        // Throws away the entries made by building the tree.
        log.take();
    }

    // Adds "g" below the given parent with its building entries discarded. The caller gets a
    // second reference next to the parent's.
    ObjectSP watchedGrandchild(const ObjectSP &parent)
    {
        ObjectSP grandchild(makeNamed(QStringLiteral("g")));
        log.watch(grandchild.data());
        grandchild->addToParent(parent.data());
        log.take();
        return grandchild;
    }

    // Lists the names in child order, so one comparison checks both membership and positions.
    QStringList childNames(const ObjectSP &parent) const
    {
        QStringList names;
        for (const ObjectSP &child : parent->childObjects())
            names << child->name();
        return names;
    }

    ObjectSP root, a, b, c;
    SignalLog log;
};

TEST(ObjectPropertyTest, SettersEmitOnlyOnChangeAndInTheUniformOrder)
{
    // One setter with the signals it must cause. The same set function is called twice, first to
    // change the value and then to repeat it.
    struct Case
    {
        const char *property;
        std::function<void(Object *)> set;
        // Compared as a whole list, so an extra signal or a changed order fails as well.
        QStringList expected;
    };
    const Case cases[] = {
        // assetModified reaches its listeners before the change signal's
        // own listeners hear of the change.
        {"name",
         [](Object *o) { o->setName(QStringLiteral("renamed")); },
         {"o:assetModified", "o:nameChanged(renamed)", "o:objectChanged(renamed,name)", "o:objectChanged(name)"}},
        {"identifier",
         [](Object *o) { o->setIdentifier(42); },
         {"o:assetModified", "o:identifierChanged", "o:objectChanged(o,identifier)", "o:objectChanged(identifier)"}},
        {"generatedFrom",
         [](Object *o) { o->setGeneratedFrom(QStringLiteral("rule")); },
         {"o:assetModified", "o:generatedFromChanged", "o:objectChanged(o,generatedFrom)",
          "o:objectChanged(generatedFrom)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.property);
        // A new object per case, so one case's change cannot alter the values or names the next
        // one logs.
        ObjectSP object(makeNamed(QStringLiteral("o")));
        SignalLog log;
        log.watch(object.data());
        c.set(object.data());
        EXPECT_EQ(log.take(), c.expected);
        // The value is already in place, so the setter has to return without emitting.
        c.set(object.data());
        EXPECT_TRUE(log.take().isEmpty()) << "same value must emit nothing";
    }
}

TEST(ObjectPropertyTest, NotifyPropertyChangedStripsTheUnderscore)
{
    Probe *probe = new Probe;
    ObjectSP holder(probe);
    // Sets just the QObject name, which is the one the log shows.
    probe->QObject::setObjectName(QStringLiteral("p"));
    SignalLog log;
    log.watch(probe);
    // A member-style name with a leading underscore is announced under its property name: "_name"
    // becomes "name", in both forms of the signal.
    probe->notifyPropertyChanged(QStringLiteral("_name"));
    EXPECT_EQ(log.take(), (QStringList{"p:objectChanged(p,name)", "p:objectChanged(name)"}));
    // Reachable through the meta-object as well.
    EXPECT_TRUE(QMetaObject::invokeMethod(probe, "notifyPropertyChanged", Q_ARG(QString, QStringLiteral("_color"))));
    EXPECT_EQ(log.take(), (QStringList{"p:objectChanged(p,color)", "p:objectChanged(color)"}));
}

TEST(ObjectPropertyTest, PropertyAccessByNameFollowsQObjectRules)
{
    ObjectSP object(new Object);
    SignalLog log;
    object->QObject::setObjectName(QStringLiteral("o"));
    log.watch(object.data());
    // Writing by name goes through the real setter, which the nameChanged entry below proves.
    EXPECT_TRUE(object->setProperty(QStringLiteral("name"), QStringLiteral("viaName")));
    EXPECT_EQ(object->name(), QStringLiteral("viaName"));
    EXPECT_TRUE(log.take().contains(QStringLiteral("o:nameChanged(viaName)")));
    EXPECT_EQ(object->property(QStringLiteral("name")).toString(), QStringLiteral("viaName"));
    EXPECT_EQ(object->property(QStringLiteral("objectType")).toString(), QStringLiteral("Hueloom::Object"));
    EXPECT_FALSE(object->property(QStringLiteral("noSuchProperty")).isValid());
    // An unknown property is refused with false, and reading it gives an invalid variant.
    EXPECT_FALSE(object->setProperty(QStringLiteral("noSuchProperty"), 1));
    // childIndex can be read but not written; a position changes through the tree calls instead.
    EXPECT_FALSE(object->setProperty(QStringLiteral("childIndex"), 3));
    // A property counts as depending on itself, although the list of its dependents is empty.
    EXPECT_TRUE(object->isDependentProperty(QStringLiteral("name"), QStringLiteral("name")));
    EXPECT_FALSE(object->isDependentProperty(QStringLiteral("name"), QStringLiteral("identifier")));
    EXPECT_TRUE(object->getDependentProperties(QStringLiteral("name")).isEmpty());
}

TEST_F(ObjectTreeTest, DescendantChangesReachEveryAncestorNamingTheDescendant)
{
    ObjectSP grandchild = watchedGrandchild(a);
    grandchild->setIdentifier(5);
    const QStringList changed = log.take();
    // The comma in the filter picks the two-parameter form. It goes upwards, g, a, root, and names
    // g at every level, so a listener at the top learns which object changed.
    EXPECT_EQ(changed.filter(QStringLiteral("objectChanged(g,")),
              (QStringList{"g:objectChanged(g,identifier)", "a:objectChanged(g,identifier)",
                           "root:objectChanged(g,identifier)"}));
    // The one-parameter form stays with the object itself.
    EXPECT_EQ(changed.filter(QStringLiteral("objectChanged(identifier)")),
              (QStringList{"g:objectChanged(identifier)"}));

    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    grandchild->setThumbnail(image);
    // The whole log is compared here: a thumbnail change brings no objectChanged and no
    // assetModified entry.
    EXPECT_EQ(log.take(), (QStringList{"g:thumbnailChanged(g)", "a:thumbnailChanged(g)", "root:thumbnailChanged(g)"}));
}

TEST_F(ObjectTreeTest, InsertingARootAppendsAndReportsInOrder)
{
    ObjectSP d(makeNamed(QStringLiteral("d")));
    log.watch(d.data());
    // An index of -1 means the end; with three children present, the signals already report the
    // resolved index 3.
    d->insertToParent(root.data(), -1);
    // An object without a parent reports null and -1 as its old place. The child hears each stage
    // before its new parent does, and childrenChanged closes the sequence.
    EXPECT_EQ(log.take(), (QStringList{
                              "d:objectAboutToBeMoved(d,null,-1,root,3)",
                              "root:objectChildAboutToBeMoved(d,null,-1,root,3)",
                              "d:objectMoved(d,null,-1,root,3)",
                              "root:objectChildMoved(d,null,-1,root,3)",
                              "root:childrenChanged(root)",
                          }));
    EXPECT_EQ(childNames(root), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(d->parentObject(), root);
    EXPECT_EQ(d->childIndex(), 3);
    // One reference is d's own here, the other was taken by root.
    EXPECT_EQ(d->numReferences(), 2u);
}

TEST_F(ObjectTreeTest, BatchInsertPlacesChildrenInOrderAndAnnouncesTheBatchOnce)
{
    ObjectSP x(makeNamed(QStringLiteral("x")));
    ObjectSP y(makeNamed(QStringLiteral("y")));
    log.watch(x.data());
    log.watch(y.data());
    EXPECT_EQ(root->insertChildren({x, y}, 1), 2);
    // All announcements come before the first child is in place, and y is announced at 2 because x
    // will take 1. childrenChanged is emitted once, after the last move, not once per child.
    EXPECT_EQ(log.take(), (QStringList{
                              "x:objectAboutToBeMoved(x,null,-1,root,1)",
                              "root:objectChildAboutToBeMoved(x,null,-1,root,1)",
                              "y:objectAboutToBeMoved(y,null,-1,root,2)",
                              "root:objectChildAboutToBeMoved(y,null,-1,root,2)",
                              "x:objectMoved(x,null,-1,root,1)",
                              "root:objectChildMoved(x,null,-1,root,1)",
                              "y:objectMoved(y,null,-1,root,2)",
                              "root:objectChildMoved(y,null,-1,root,2)",
                              "root:childrenChanged(root)",
                          }));
    EXPECT_EQ(childNames(root), (QStringList{"a", "x", "y", "b", "c"}));
    EXPECT_EQ(x->parentObject(), root);
    EXPECT_EQ(y->childIndex(), 2);
    EXPECT_EQ(x->numReferences(), 2u);

    // Bubbling is wired as for a single insertion, and -1 appends.
    y->setIdentifier(3);
    EXPECT_TRUE(log.take().contains(QStringLiteral("root:objectChanged(y,identifier)")));
    ObjectSP z(makeNamed(QStringLiteral("z")));
    // Without an index the batch goes to the end.
    EXPECT_EQ(root->insertChildren({z}), 1);
    EXPECT_EQ(childNames(root), (QStringList{"a", "x", "y", "b", "c", "z"}));
    // An index beyond the end, here 99 with six children, is brought back to the end instead of
    // being refused.
    EXPECT_EQ(root->insertChildren({ObjectSP(makeNamed(QStringLiteral("w")))}, 99), 1);
    EXPECT_EQ(childNames(root).last(), QStringLiteral("w"));
}

TEST_F(ObjectTreeTest, BatchInsertLeavesOutWhatCannotComeIn)
{
    ObjectSP grandchild = watchedGrandchild(a);
    ObjectSP x(makeNamed(QStringLiteral("x")));
    log.watch(x.data());
    // Null, a child of another parent, the target itself, two of its
    // ancestors, and one new object listed twice.
    EXPECT_EQ(grandchild->insertChildren({ObjectSP(), b, grandchild, a, root, x, x}), 1);
    EXPECT_EQ(childNames(grandchild), (QStringList{"x"}));
    EXPECT_EQ(childNames(root), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(b->parentObject(), root);
    const QStringList entries = log.take();
    // Index 0 shows that the skipped entries before x left no gap.
    EXPECT_EQ(entries.count(QStringLiteral("x:objectMoved(x,null,-1,g,0)")), 1);
    EXPECT_EQ(entries.filter(QStringLiteral("(b,")).size(), 0);
    // An empty batch returns 0 and emits nothing, not even childrenChanged.
    EXPECT_EQ(root->insertChildren({}), 0);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(ObjectTreeTest, BatchIntoAWatchedFolderReachesEveryAncestorAndFollowsLaterMoves)
{
    ObjectSP folder = watchedGrandchild(a);
    ObjectSP x(makeNamed(QStringLiteral("x")));
    ObjectSP y(makeNamed(QStringLiteral("y")));
    log.watch(x.data());
    log.watch(y.data());
    EXPECT_EQ(folder->insertChildren({x, y}), 2);
    const QStringList entries = log.take();
    for (const char *ancestor : {"g", "a", "root"}) {
        SCOPED_TRACE(ancestor);
        // The entries name g as the new parent at every level: an ancestor hears of the move with
        // its original arguments, not with itself put in.
        EXPECT_TRUE(entries.contains(QStringLiteral("%1:objectChildMoved(x,null,-1,g,0)").arg(ancestor)));
        EXPECT_TRUE(entries.contains(QStringLiteral("%1:objectChildMoved(y,null,-1,g,1)").arg(ancestor)));
    }
    // Unlike the move signals, childrenChanged stays with the folder whose children changed.
    EXPECT_EQ(entries.filter(QStringLiteral("childrenChanged")), (QStringList{"g:childrenChanged(g)"}));

    // The batch's children follow when their folder's branch moves.
    a->insertToParent(c.data(), -1);
    const QStringList moved = log.take();
    for (const char *child : {"x", "y"}) {
        SCOPED_TRACE(child);
        // x and y hear the move of a, their grandparent, with a's own old and new place: from
        // index 0 of root to index 0 of c.
        EXPECT_TRUE(moved.contains(QStringLiteral("%1:objectAboutToBeMoved(a,root,0,c,0)").arg(child)));
        EXPECT_TRUE(moved.contains(QStringLiteral("%1:objectParentMoved(a,root,0,c,0)").arg(child)));
    }
    EXPECT_TRUE(x->isChildOfRecurent(c.data()));
}

TEST_F(ObjectTreeTest, MovingFirstChildToTheEndReportsIndexTwo)
{
    a->insertToParent(root.data(), -1);
    // The new index counts after the child has been taken out: from [a, b, c] a leaves 0, and the
    // end of [b, c] is 2, not 3.
    EXPECT_EQ(log.take(), (QStringList{
                              "a:objectAboutToBeMoved(a,root,0,root,2)",
                              "root:objectChildAboutToBeMoved(a,root,0,root,2)",
                              "a:objectMoved(a,root,0,root,2)",
                              "root:objectChildMoved(a,root,0,root,2)",
                              "root:childrenChanged(root)",
                          }));
    EXPECT_EQ(childNames(root), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(a->childIndex(), 2);
    // A move within the parent neither drops nor adds a reference.
    EXPECT_EQ(a->numReferences(), 2u);

    // Moving within the parent keeps the bubbling connections, once.
    a->setIdentifier(9);
    // Exactly once: a second connection made by the move would double the entry.
    EXPECT_EQ(log.take().count(QStringLiteral("root:objectChanged(a,identifier)")), 1);
}

TEST_F(ObjectTreeTest, MovingToTheCurrentPlaceDoesNothing)
{
    b->insertToParent(root.data(), 1);
    // c is last already, so -1 resolves to its present index 2 and the call does nothing.
    c->insertToParent(root.data(), -1);
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_EQ(childNames(root), (QStringList{"a", "b", "c"}));
}

TEST_F(ObjectTreeTest, MovingBetweenParentsReportsToBothAndRewiresBubbling)
{
    ObjectSP other(makeNamed(QStringLiteral("other")));
    log.watch(other.data());

    b->insertToParent(other.data(), 0);
    // The old parent hears objectChildMoved before the child's own objectMoved, the new parent
    // after it. Of the two, just the new parent reports childrenChanged here.
    EXPECT_EQ(log.take(), (QStringList{
                              "b:objectAboutToBeMoved(b,root,1,other,0)",
                              "root:objectChildAboutToBeMoved(b,root,1,other,0)",
                              "other:objectChildAboutToBeMoved(b,root,1,other,0)",
                              "root:objectChildMoved(b,root,1,other,0)",
                              "b:objectMoved(b,root,1,other,0)",
                              "other:objectChildMoved(b,root,1,other,0)",
                              "other:childrenChanged(other)",
                          }));
    EXPECT_EQ(childNames(root), (QStringList{"a", "c"}));
    EXPECT_EQ(childNames(other), (QStringList{"b"}));
    // root's reference has been replaced by other's; b itself holds the second.
    EXPECT_EQ(b->numReferences(), 2u);
    EXPECT_TRUE(b->isChildOfRecurent(other.data()));
    EXPECT_FALSE(b->isChildOfRecurent(root.data()));

    b->setIdentifier(3);
    const QStringList changes = log.take();
    EXPECT_TRUE(changes.contains(QStringLiteral("other:objectChanged(b,identifier)")));
    // A connection left behind would keep telling root about a child it no longer has.
    EXPECT_FALSE(changes.contains(QStringLiteral("root:objectChanged(b,identifier)")));
}

TEST_F(ObjectTreeTest, MovingAnObjectWithDescendantsTellsThemBeforeAndAfter)
{
    ObjectSP grandchild = watchedGrandchild(a);
    a->insertToParent(root.data(), -1);
    const QStringList entries = log.take();
    // Descendants hear the same announcement as the moved object and then objectParentMoved, both
    // naming a and not themselves.
    EXPECT_TRUE(entries.contains(QStringLiteral("g:objectAboutToBeMoved(a,root,0,root,2)")));
    EXPECT_TRUE(entries.contains(QStringLiteral("g:objectParentMoved(a,root,0,root,2)")));
    // Once for the moved object and once more for its descendant.
    EXPECT_EQ(entries.count(QStringLiteral("root:objectChildAboutToBeMoved(a,root,0,root,2)")), 2);
}

TEST_F(ObjectTreeTest, ObjectsThatLeftNoLongerHearTheirOldParentMove)
{
    ObjectSP other(makeNamed(QStringLiteral("other")));
    // The two ways of leaving are both covered: b moves to another parent, c is taken out
    // altogether.
    b->insertToParent(other.data(), 0);
    c->removeFromParent();
    log.take();

    ObjectSP top(makeNamed(QStringLiteral("top")));
    root->insertToParent(top.data(), 0);
    const QStringList entries = log.take();
    // The child that stayed hears the move; this guards against the empty result below coming from
    // a move that told nobody.
    EXPECT_TRUE(entries.contains(QStringLiteral("a:objectAboutToBeMoved(root,null,-1,top,0)")));
    EXPECT_TRUE(entries.contains(QStringLiteral("a:objectParentMoved(root,null,-1,top,0)")));
    // Keeps the entries logged by b or c, whatever the signal; there must be none.
    EXPECT_TRUE(entries.filter(QRegExp(QStringLiteral("^[bc]:"))).isEmpty()) << entries.join('\n').toStdString();
}

// Children hear their parent's move where connections made as they came in
// would stand among the receivers: after those connected before them, ahead
// of those connected later, the new parent's among them.
TEST_F(ObjectTreeTest, ChildrenHearTheirParentsMoveInConnectionOrder)
{
    ObjectSP top(makeNamed(QStringLiteral("top")));
    log.watch(top.data());
    // Connected after the children came in, so it marks the place of a late receiver. Its handler
    // takes just the first of the five arguments, which Qt allows.
    QObject::connect(root.data(), &Object::objectMoved, root.data(),
                     [&](Object *moved) { log.entries << QStringLiteral("later:objectMoved(%1)").arg(nameOf(moved)); });
    root->insertToParent(top.data(), 0);
    // Picks the three kinds of finished-move entries about root and leaves out the announcements.
    // The pattern ends without a comma so that the line "later:objectMoved(root)" matches too.
    const QStringList moves = log.take().filter(QRegExp(QStringLiteral("^[^:]+:object(Parent|Child)?Moved\\(root")));
    EXPECT_EQ(moves, (QStringList{
                         "root:objectMoved(root,null,-1,top,0)",
                         "a:objectParentMoved(root,null,-1,top,0)",
                         "b:objectParentMoved(root,null,-1,top,0)",
                         "c:objectParentMoved(root,null,-1,top,0)",
                         "later:objectMoved(root)",
                         "top:objectChildMoved(root,null,-1,top,0)",
                     }))
        << moves.join('\n').toStdString();

    // A move within the same parent keeps the connections: the parent's,
    // made before the child's own first child came, goes first.
    Object *grandchild = makeNamed(QStringLiteral("g"));
    log.watch(grandchild);
    grandchild->addToParent(a.data());
    log.take();
    // Moves a from index 0 to 2 under the same root, so its connection to root stays the one made
    // in SetUp.
    a->insertToParent(root.data(), 2);
    const QStringList within = log.take().filter(QRegExp(QStringLiteral("^[^:]+:object(Parent|Child)?Moved\\(a")));
    // g comes last because it was added to a after a had joined root. The order thus shows that
    // the move did not connect root anew.
    EXPECT_EQ(within, (QStringList{
                          "a:objectMoved(a,root,0,root,2)",
                          "root:objectChildMoved(a,root,0,root,2)",
                          "top:objectChildMoved(a,root,0,root,2)",
                          "g:objectParentMoved(a,root,0,root,2)",
                      }))
        << within.join('\n').toStdString();
}

// A child that hears its parent's move takes a later child out and puts
// another in: the one gone and the one just come do not hear it.
TEST_F(ObjectTreeTest, ChildrenChangedDuringTheirParentsMoveHearItAsTheyStandThen)
{
    ObjectSP late(makeNamed(QStringLiteral("late")));
    log.watch(late.data());
    ObjectSP top(makeNamed(QStringLiteral("top")));
    // Kept so that the handler can be taken off again before the second move.
    const QMetaObject::Connection reshape
        = QObject::connect(a.data(), &Object::objectParentMoved, a.data(), [&](Object *moved) {
              // Acts on root's move alone; a move of another ancestor would otherwise reshape the
              // tree as well.
              if (moved != root.data())
                  return;
              // b stands after a and has not been told yet when it leaves, so it must be passed
              // over. The list of children is changed while their parent is going through it.
              b->removeFromParent();
              late->addToParent(root.data());
          });
    root->insertToParent(top.data(), 0);
    // Without this the second move would run the handler again and reshape the tree once more.
    QObject::disconnect(reshape);
    const QStringList moves = log.take().filter(QRegExp(QStringLiteral("^[^:]+:object(Parent)?Moved\\(root,")));
    EXPECT_EQ(moves, (QStringList{
                         "root:objectMoved(root,null,-1,top,0)",
                         "a:objectParentMoved(root,null,-1,top,0)",
                         "c:objectParentMoved(root,null,-1,top,0)",
                     }));

    // The next move reaches the children as they now stand.
    ObjectSP other(makeNamed(QStringLiteral("other")));
    root->insertToParent(other.data(), 0);
    const QStringList next = log.take().filter(QRegExp(QStringLiteral("^[^:]+:objectParentMoved\\(root,")));
    // late was added at the end and is told last; b is still out.
    EXPECT_EQ(next, (QStringList{
                        "a:objectParentMoved(root,top,0,other,0)",
                        "c:objectParentMoved(root,top,0,other,0)",
                        "late:objectParentMoved(root,top,0,other,0)",
                    }));
}

TEST_F(ObjectTreeTest, RemovingFromParentDetachesAndReports)
{
    b->removeFromParent();
    // Here childrenChanged comes before root's objectChildMoved, the reverse of an insertion. The
    // place reported as new is null and -1.
    EXPECT_EQ(log.take(), (QStringList{
                              "b:objectAboutToBeMoved(b,root,1,null,-1)",
                              "root:objectChildAboutToBeMoved(b,root,1,null,-1)",
                              "b:objectMoved(b,root,1,null,-1)",
                              "root:childrenChanged(root)",
                              "root:objectChildMoved(b,root,1,null,-1)",
                          }));
    EXPECT_FALSE(b->hasParent());
    EXPECT_EQ(b->childIndex(), -1);
    EXPECT_EQ(root->childIndex(b.data()), -1);
    EXPECT_EQ(childNames(root), (QStringList{"a", "c"}));
    // root has given its reference back and the test's own remains.
    EXPECT_EQ(b->numReferences(), 1u);

    // Changes no longer travel to the old parent.
    b->setIdentifier(8);
    EXPECT_FALSE(log.take().contains(QStringLiteral("root:objectChanged(b,identifier)")));
}

TEST_F(ObjectTreeTest, RemovalDeletesAnObjectNothingElseHolds)
{
    QPointer<Object> watched(b.data());
    // Leaves root as the only holder. watched follows the object without counting.
    b.reset();
    // Taking the object out drops its last reference, so it is deleted in the course of its own
    // call and must not be used afterwards.
    watched->removeFromParent();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(root->childObjects().size(), 2);
}

TEST_F(ObjectTreeTest, RemoveChildrenEmptiesTheParent)
{
    // a and c now belong to the tree alone and go with the removal, while b is still held by the
    // test and survives without a parent.
    a.reset();
    c.reset();
    root->removeChildren();
    EXPECT_FALSE(root->hasChildren());
    EXPECT_FALSE(b->hasParent());
    EXPECT_EQ(b->numReferences(), 1u);
}

TEST_F(ObjectTreeTest, BadTreeRequestsAreIgnored)
{
    ObjectSP grandchild = watchedGrandchild(a);

    a->insertToParent(nullptr, 0);
    a->insertToParent(a.data(), 0); // itself
    // Carrying this out would close a loop in which a and g hold each other and neither could be
    // reached from root.
    a->insertToParent(grandchild.data(), 0); // its own descendant
    root->removeFromParent(); // a root
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_EQ(a->parentObject(), root);
    EXPECT_FALSE(grandchild->hasChildren());

    // Valid indices are 0 to 2 here; the values on both sides give null instead of reaching
    // outside the list.
    EXPECT_TRUE(root->childObject(-1).isNull());
    EXPECT_TRUE(root->childObject(3).isNull());
    // A grandchild is not a direct child, so it has no index in root.
    EXPECT_EQ(root->childIndex(grandchild.data()), -1);
    EXPECT_EQ(root->childIndex(nullptr), -1);
    EXPECT_FALSE(a->isChildOfRecurent(static_cast<Object *>(nullptr)));
}

TEST_F(ObjectTreeTest, AncestryExcludesTheObjectItself)
{
    ObjectSP grandchild(makeNamed(QStringLiteral("g")));
    grandchild->addToParent(a.data());
    EXPECT_FALSE(grandchild->isChildOfRecurent(grandchild.data()));
    EXPECT_TRUE(grandchild->isChildOfRecurent(a.data()));
    EXPECT_TRUE(grandchild->isChildOfRecurent(root.data()));
    EXPECT_FALSE(grandchild->isChildOfRecurent(b.data()));
    // The tree is open to access by property name too, with plain pointers in place of counted
    // ones.
    EXPECT_EQ(grandchild->property(QStringLiteral("parent")).value<Object *>(), a.data());
    EXPECT_EQ(root->property(QStringLiteral("children")).value<QList<QObject *>>().size(), 3);
}

TEST_F(ObjectTreeTest, DyingParentDetachesChildrenHeldElsewhereAndTakesTheRest)
{
    QPointer<Object> rootWatch(root.data());
    QPointer<Object> cWatch(c.data());
    // A raw pointer for connecting; the member a keeps its reference, so the object outlives root.
    Object *aRaw = a.data();
    c.reset(); // only the tree holds c now
    b.reset();
    int childMoved = 0;
    // Counts only moves to no parent, which is how a child learns that its parent has gone.
    QObject::connect(aRaw, &Object::objectMoved, aRaw, [&](Object *, Object *, int, Object *newParent, int) {
        if (!newParent)
            ++childMoved;
    });

    // Drops the last reference to root. a is held elsewhere and is let go with one reference,
    // while b and c had just the tree and die with it.
    root.reset();
    EXPECT_TRUE(rootWatch.isNull());
    EXPECT_TRUE(cWatch.isNull());
    EXPECT_FALSE(a->hasParent());
    EXPECT_TRUE(a->parentObject().isNull());
    EXPECT_EQ(a->numReferences(), 1u);
    EXPECT_EQ(childMoved, 1);
}

// The bubbled signals of a child, and the parent's signal each reaches.
enum class Bubbled
{
    Changed,
    Thumbnail,
    AboutToBeMoved,
    ChildAboutToBeMoved,
    Moved,
    ChildMoved
};

// Connects a handler for one kind that appends tag to log at each emission. Tags from several
// senders in the same log then show the order of delivery. The log is held by reference and must
// still exist when the signal comes.
void listen(Object *sender, Bubbled kind, QStringList &log, const QString &tag)
{
    // Captures the tag by value, because the handler runs long after this call has returned.
    const auto note = [&log, tag] { log << tag; };
    using Move = void (Object::*)(Object *, Object *, int, Object *, int);
    // Serves the four move signals, which share one signature.
    const auto onMove = [&](Move signal) {
        QObject::connect(sender, signal, sender, [note](Object *, Object *, int, Object *, int) { note(); });
    };
    switch (kind) {
    case Bubbled::Changed:
        QObject::connect(sender, qOverload<Object *, const QString &>(&Object::objectChanged), sender,
                         [note](Object *, const QString &) { note(); });
        break;
    case Bubbled::Thumbnail:
        QObject::connect(sender, &Object::thumbnailChanged, sender, [note](Object *) { note(); });
        break;
    case Bubbled::AboutToBeMoved:
        onMove(&Object::objectAboutToBeMoved);
        break;
    case Bubbled::ChildAboutToBeMoved:
        onMove(&Object::objectChildAboutToBeMoved);
        break;
    case Bubbled::Moved:
        onMove(&Object::objectMoved);
        break;
    case Bubbled::ChildMoved:
        onMove(&Object::objectChildMoved);
        break;
    }
}

// A child's own move is a child's move to its parent: AboutToBeMoved arrives as
// ChildAboutToBeMoved and Moved as ChildMoved. The other kinds keep their name on the way up.
Bubbled reachedAtParent(Bubbled kind)
{
    switch (kind) {
    case Bubbled::AboutToBeMoved:
        return Bubbled::ChildAboutToBeMoved;
    case Bubbled::Moved:
        return Bubbled::ChildMoved;
    default:
        return kind;
    }
}

// Makes the child emit `kind` once; it stands in a parent of two.
void emitOnce(Object &child, Bubbled kind, ObjectSP &grandchild)
{
    switch (kind) {
    case Bubbled::Changed:
        // Lengthens the name on each call, since setting an equal name would emit nothing.
        child.setName(child.name() + QStringLiteral("+"));
        break;
    case Bubbled::Thumbnail:
        child.setThumbnail(QIcon());
        break;
    case Bubbled::AboutToBeMoved:
    case Bubbled::Moved: {
        const ObjectSP parent = child.parentObject();
        // Swaps the child with its sibling: from 0 to 1, or from 1 to 0. Asking for the place it
        // already has would emit nothing, which is why the parent needs two children.
        child.insertToParent(parent.data(), parent->childObject(0).data() == &child ? 1 : 0);
        break;
    }
    case Bubbled::ChildAboutToBeMoved:
    case Bubbled::ChildMoved:
        // Adding a new grandchild makes the child emit both child-move signals. On a repeated call
        // the earlier grandchild stays in the tree, held by the child.
        grandchild = ObjectSP(makeNamed(QStringLiteral("g")));
        grandchild->addToParent(&child);
        break;
    }
}

// A parent hears a child's bubbled signal where a connection made as the
// child came in would stand among the child's receivers: after those
// connected before, ahead of those connected later. A child moved on to
// another parent is heard there after the receivers it had by then; one
// that left is heard by its old parent no more.
TEST(ObjectBubblingTest, TheParentHearsAsAConnectionMadeWhenTheChildCameWould)
{
    // How the child stands to its parent and to its receivers at the moment it emits.
    enum class Way
    {
        Fresh,
        ListenedToBefore,
        MovedOn,
        Left
    };
    const struct
    {
        Way way;
        const char *name;
    } ways[] = {{Way::Fresh, "fresh"},
                {Way::ListenedToBefore, "listened to before"},
                {Way::MovedOn, "moved on"},
                {Way::Left, "left"}};
    const struct
    {
        Bubbled kind;
        const char *name;
    } kinds[] = {{Bubbled::Changed, "objectChanged"},
                 {Bubbled::Thumbnail, "thumbnailChanged"},
                 {Bubbled::AboutToBeMoved, "objectAboutToBeMoved"},
                 {Bubbled::ChildAboutToBeMoved, "objectChildAboutToBeMoved"},
                 {Bubbled::Moved, "objectMoved"},
                 {Bubbled::ChildMoved, "objectChildMoved"}};
    for (const auto &way : ways) {
        for (const auto &kind : kinds) {
            // After leaving there is no parent to change places in, and emitOnce() would follow a
            // null pointer, so these pairs are skipped.
            const bool moves = kind.kind == Bubbled::AboutToBeMoved || kind.kind == Bubbled::Moved;
            if (way.way == Way::Left && moves)
                continue;
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
            // Declared ahead of the objects, so it is destroyed after them and their handlers
            // still find it.
            QStringList log;
            ObjectSP first(makeNamed(QStringLiteral("first")));
            ObjectSP second(makeNamed(QStringLiteral("second")));
            ObjectSP child(makeNamed(QStringLiteral("child")));
            ObjectSP sibling(makeNamed(QStringLiteral("sibling")));
            // Both parents listen from the start, so an unwanted delivery to the wrong one shows
            // up in the log too.
            listen(first.data(), reachedAtParent(kind.kind), log, QStringLiteral("first"));
            listen(second.data(), reachedAtParent(kind.kind), log, QStringLiteral("second"));
            if (way.way == Way::ListenedToBefore)
                listen(child.data(), kind.kind, log, QStringLiteral("before"));
            child->addToParent(first.data());
            sibling->addToParent(first.data());
            // Connected after the child joined first, so it has to come after that parent's entry.
            listen(child.data(), kind.kind, log, QStringLiteral("later"));
            QStringList expected;
            if (way.way == Way::MovedOn) {
                child->insertToParent(second.data(), 0);
                // The sibling moves along so that second also has the two children emitOnce()
                // needs.
                sibling->addToParent(second.data());
                // second stands behind later because the child came to it after that receiver was
                // connected, and first has dropped out.
                expected = QStringList{"later", "second"};
            } else if (way.way == Way::Left) {
                child->removeFromParent();
                expected = QStringList{"later"};
            } else if (way.way == Way::ListenedToBefore) {
                expected = QStringList{"before", "first", "later"};
            } else {
                expected = QStringList{"first", "later"};
            }
            // Building the tree has emitted signals too; only those of emitOnce() are to be
            // compared.
            log.clear();
            ObjectSP grandchild;
            emitOnce(*child, kind.kind, grandchild);
            EXPECT_EQ(log, expected) << log.join(' ').toStdString();

            // Blocked signals reach nobody, the parent included.
            if (way.way != Way::Left) {
                log.clear();
                // blockSignals() silences the child itself. The parent is not blocked, so an entry
                // from it would mean the notice went past the child's own signal.
                child->blockSignals(true);
                emitOnce(*child, kind.kind, grandchild);
                child->blockSignals(false);
                EXPECT_TRUE(log.isEmpty()) << log.join(' ').toStdString();
            }
        }
    }
}

// A receiver connected to the child while its parent hears a notice is not
// told that notice, as a connection made during an emission is not; it is
// told the next one.
TEST(ObjectBubblingTest, AReceiverConnectedWhileTheParentHearsMissesThatNotice)
{
    for (const bool listenedBefore : {false, true}) {
        for (const Bubbled kind : {Bubbled::Changed, Bubbled::Moved, Bubbled::ChildMoved}) {
            // Names the failing combination, since the expectations below run for six of them.
            SCOPED_TRACE(testing::Message() << "kind " << int(kind) << (listenedBefore ? ", listened to" : ""));
            QStringList log;
            ObjectSP parent(makeNamed(QStringLiteral("parent")));
            ObjectSP child(makeNamed(QStringLiteral("child")));
            ObjectSP sibling(makeNamed(QStringLiteral("sibling")));
            if (listenedBefore)
                listen(child.data(), kind, log, QStringLiteral("before"));
            child->addToParent(parent.data());
            sibling->addToParent(parent.data());
            // Makes the receiver join once; otherwise each further notice would connect another
            // one.
            bool joined = false;
            // Kept apart from log, which is to show only the child's own receivers.
            QStringList parentLog;
            listen(parent.data(), reachedAtParent(kind), parentLog, QStringLiteral("parent"));
            QObject::connect(parent.data(), qOverload<Object *, const QString &>(&Object::objectChanged), parent.data(),
                             [&](Object *, const QString &) {
                                 // Only one of the two handlers acts in a given round: this one
                                 // for Changed, the next for both move kinds, which reach the
                                 // parent as objectChildMoved.
                                 if (kind == Bubbled::Changed && !joined) {
                                     joined = true;
                                     listen(child.data(), kind, log, QStringLiteral("joined"));
                                 }
                             });
            QObject::connect(parent.data(), &Object::objectChildMoved, parent.data(),
                             [&](Object *, Object *, int, Object *, int) {
                                 if (kind != Bubbled::Changed && !joined) {
                                     joined = true;
                                     listen(child.data(), kind, log, QStringLiteral("joined"));
                                 }
                             });
            ObjectSP grandchild;
            emitOnce(*child, kind, grandchild);
            // Without a receiver that really joined, the expectation that it heard nothing would
            // hold for the wrong reason.
            ASSERT_TRUE(joined);
            EXPECT_FALSE(log.contains(QStringLiteral("joined"))) << log.join(' ').toStdString();
            log.clear();
            // The connection stands by now, so a second notice has to reach it.
            emitOnce(*child, kind, grandchild);
            EXPECT_TRUE(log.contains(QStringLiteral("joined"))) << log.join(' ').toStdString();
        }
    }
}

// A notice from deep below passes every level, whether each level reaches
// its parent by a connection or without one.
TEST(ObjectBubblingTest, ANoticeFromBelowPassesMixedLevelsOnce)
{
    ObjectSP top(makeNamed(QStringLiteral("top")));
    ObjectSP middle(makeNamed(QStringLiteral("middle")));
    ObjectSP leaf(makeNamed(QStringLiteral("leaf")));
    QStringList log;
    // The middle level is listened to before it comes in: it needs its
    // connection; the leaf does not.
    listen(middle.data(), Bubbled::Changed, log, QStringLiteral("middle"));
    middle->addToParent(top.data());
    leaf->addToParent(middle.data());
    listen(top.data(), Bubbled::Changed, log, QStringLiteral("top"));
    log.clear();
    leaf->setName(QStringLiteral("renamed"));
    // One entry per level, from the bottom up. A level reached both with and without a connection
    // would appear twice.
    EXPECT_EQ(log, (QStringList{"middle", "top"}));

    // A dying parent lets a child held elsewhere go: it bubbles no more.
    log.clear();
    QPointer<Object> middleWatch(middle.data());
    // top goes first. middle is still held by the test, so it loses its parent but lives until the
    // next line.
    top.reset();
    middle.reset();
    EXPECT_TRUE(middleWatch.isNull());
    // leaf has outlived both levels and must not keep pointing at the freed middle.
    EXPECT_FALSE(leaf->hasParent());
    leaf->setName(QStringLiteral("again"));
    EXPECT_TRUE(log.isEmpty()) << log.join(' ').toStdString();
}

TEST(ObjectCopyTest, CopyTakesNameIdentifierAndThumbnailButNoTree)
{
    ObjectSP parent(makeNamed(QStringLiteral("parent")));
    ObjectSP source(makeNamed(QStringLiteral("source")));
    source->setIdentifier(12);
    source->setGeneratedFrom(QStringLiteral("rule"));
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    source->setThumbnail(image, Oberline::Base::Hash(77));
    source->addToParent(parent.data());
    // Held by source alone, so the copy has to come out without children while the source still
    // has one.
    makeNamed(QStringLiteral("kid"))->addToParent(source.data());

    Object *copy = new Object(*source);
    // The count is not copied: the new object starts at zero whatever references source has.
    EXPECT_EQ(copy->numReferences(), 0u);
    EXPECT_EQ(copy->name(), QStringLiteral("source"));
    EXPECT_EQ(copy->objectName(), QStringLiteral("source"));
    EXPECT_EQ(copy->identifier(), 12);
    EXPECT_EQ(copy->generatedFrom(), QStringLiteral("rule"));
    EXPECT_EQ(copy->thumbnailHash(), Oberline::Base::Hash(77));
    EXPECT_FALSE(copy->thumbnail().isNull());
    EXPECT_FALSE(copy->hasParent());
    EXPECT_FALSE(copy->hasChildren());
    // Takes ownership of the copy, which had no holder until now.
    ObjectSP held(copy);

    // A copy announces its changes as well.
    int modified = 0;
    // Shows that the copy is wired to report its own changes, not just filled with values.
    QObject::connect(copy, &Object::assetModified, copy, [&]() { ++modified; });
    copy->setName(QStringLiteral("changed"));
    EXPECT_EQ(modified, 1);
}

TEST(ObjectCopyTest, AssignmentAlwaysEmitsItsThreeSignals)
{
    ObjectSP target(makeNamed(QStringLiteral("same")));
    ObjectSP source(makeNamed(QStringLiteral("same")));
    SignalLog log;
    log.watch(target.data());
    *target = *source;
    // Both objects are named "same", and the signals come all the same: assignment does not
    // compare as the setters do. Name and identifier each bring an assetModified ahead of their
    // signal, the thumbnail does not.
    EXPECT_EQ(log.take(), (QStringList{"same:assetModified", "same:nameChanged(same)", "same:assetModified",
                                       "same:identifierChanged", "same:thumbnailChanged(same)"}));
}

TEST(ObjectThumbnailTest, ZeroHashStoresTheObjectsOwnHash)
{
    ObjectSP object(new Object);
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::green);
    object->setThumbnail(image);
    // Leaving out the hash has the same effect as passing zero: the object's own hash is stored in
    // its place.
    EXPECT_EQ(object->thumbnailHash(), object->hash());
    EXPECT_NE(object->hash().value(), 0u);
    // A hash that is given is kept as it is, even with an empty icon.
    object->setThumbnail(QIcon(), Oberline::Base::Hash(5));
    EXPECT_EQ(object->thumbnailHash(), Oberline::Base::Hash(5));

    int emitted = 0;
    QObject::connect(object.data(), &Object::thumbnailChanged, object.data(), [&](Object *) { ++emitted; });
    object->setThumbnail(QPixmap::fromImage(image), Oberline::Base::Hash(6));
    EXPECT_EQ(emitted, 1);
    // The icon was built from one plain pixmap, yet it must also give a picture for the selected
    // state.
    EXPECT_FALSE(object->thumbnail().pixmap(QSize(2, 2), QIcon::Selected, QIcon::Off).isNull());
}

TEST(ObjectLockedTest, TwoHandlesKeepTheObjectLockedAndReferencedUntilBothGo)
{
    ObjectSP object(new Object);
    // Asks from another thread because the lock lets its holder in again. A lock it does get is
    // given back at once, so the probe leaves no trace.
    auto lockedElsewhere = [&]() {
        std::atomic<bool> got{false};
        std::thread other([&]() {
            got = object->tryLock();
            if (got)
                object->unlock();
        });
        other.join();
        return !got;
    };

    ObjectLocked first(object.data());
    ObjectLocked second = first;
    // The counted pointer and two handles make three. Copying a handle takes a further hold on the
    // lock along with the reference.
    EXPECT_EQ(object->numReferences(), 3u);
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(first == object.data());
    EXPECT_TRUE(lockedElsewhere());

    // Gives up one reference and one hold. The object stays locked through second, which the next
    // probe confirms.
    first.release();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(object->numReferences(), 2u);
    EXPECT_TRUE(lockedElsewhere());

    second = second; // self-assignment keeps the hold
    EXPECT_EQ(object->numReferences(), 2u);
    EXPECT_TRUE(lockedElsewhere());

    second.release();
    EXPECT_EQ(object->numReferences(), 1u);
    // With the last handle gone the lock is free again, and only the test's own reference is left.
    EXPECT_FALSE(lockedElsewhere());
}

TEST(ObjectLockedTest, NullHandlesAndParentLocked)
{
    ObjectLocked empty;
    EXPECT_TRUE(empty.isNull());
    EXPECT_FALSE(empty.isValid());
    ObjectLocked fromNull(nullptr);
    // Copying and releasing a null handle is allowed and does nothing, so callers need not check
    // first.
    ObjectLocked copy = fromNull;
    copy.release();
    EXPECT_TRUE(copy.isNull());

    ObjectSP parent(new Object);
    ObjectSP child(new Object);
    // Without a parent the handle is null, so a caller has to test it before use.
    EXPECT_TRUE(child->parentLocked().isNull());
    child->addToParent(parent.data());
    {
        ObjectLocked locked = child->parentLocked();
        EXPECT_EQ(locked.object(), parent.data());
        // The handle adds its own reference to the parent, which therefore cannot die while it is
        // locked this way. The child adds none.
        EXPECT_EQ(parent->numReferences(), 2u);
    }
    EXPECT_EQ(parent->numReferences(), 1u);
}

} // namespace

#include "ObjectTreeTest.moc"
