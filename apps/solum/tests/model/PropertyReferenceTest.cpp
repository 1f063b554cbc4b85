/*
 * Checks a reference that follows one named property of one object, reads and writes it, and
 * passes its changes on. Tracked is the object being followed; its setters announce each real
 * change by signal and by notification. CountingReference sits on the reference's read hook, so
 * tests can tell a needed read from a superfluous one. The fixture builds both but leaves them
 * unconnected, because the tests differ in whether object or property is set first.
 */
#include "model/base/PropertyReference.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using Hueloom::Object;
using Hueloom::ObjectSP;
using Hueloom::PropertyReference;
using Hueloom::PropertyReferenceSP;

// A model object with a plain property, one derived from it, an unrelated one
// and an object-valued one.
class Tracked : public Object
{
    Q_OBJECT
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QString shade READ shade NOTIFY colorChanged)
    Q_PROPERTY(int size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(Hueloom::Object *inner READ inner WRITE setInner NOTIFY innerChanged)

public:
    // Makes a change of color count as a change of shade too. setColor notifies for the colour
    // alone, so a reference to shade relies on this link.
    Tracked() { addDependentProperties(QStringLiteral("color"), {QStringLiteral("shade")}); }

    QString color() const
    {
        Hueloom::ObjectMutexLocker locker(mutex());
        return m_color;
    }
    // Takes no lock itself, as color() locks and returns a copy.
    QString shade() const { return QStringLiteral("dark ") + color(); }
    int size() const
    {
        Hueloom::ObjectMutexLocker locker(mutex());
        return m_size;
    }
    // Returns a raw pointer that holds no reference; the object lives on only while m_inner or
    // another counted pointer keeps it.
    Object *inner() const
    {
        Hueloom::ObjectMutexLocker locker(mutex());
        return m_inner.data();
    }

    void setColor(const QString &color)
    {
        Hueloom::ObjectMutexLocker locker(mutex());
        // Setting an equal value returns here without any signal, and the locker releases the
        // mutex on the way out.
        if (m_color == color)
            return;
        m_color = color;
        // Lets go of the lock before announcing the change, since receivers may read the property
        // back or lock other objects. Holding it through the signals could deadlock with another
        // thread that takes the locks in the opposite order.
        locker.unlock();
        emit colorChanged();
        notifyPropertyChanged(QStringLiteral("_color"));
    }
    void setSize(int size)
    {
        Hueloom::ObjectMutexLocker locker(mutex());
        if (m_size == size)
            return;
        m_size = size;
        locker.unlock();
        emit sizeChanged();
        notifyPropertyChanged(QStringLiteral("_size"));
    }
    void setInner(Object *inner)
    {
        Hueloom::ObjectMutexLocker locker(mutex());
        // Compares pointers, so another object with equal content still counts as a change.
        if (m_inner == inner)
            return;
        m_inner = inner;
        locker.unlock();
        emit innerChanged();
        notifyPropertyChanged(QStringLiteral("_inner"));
    }

signals:
    void colorChanged();
    void sizeChanged();
    void innerChanged();

private:
    QString m_color;
    int m_size = 0;
    // A counted pointer: it keeps the inner object alive until setInner replaces it or this object
    // dies.
    ObjectSP m_inner;
};

// Counts how often the tracked value is really read.
class CountingReference : public PropertyReference
{
    Q_OBJECT
public:
    int reads = 0;

protected:
    // Counts the call and then leaves the read to the base class, so values stay the same as with
    // a plain reference.
    QVariant getPropertyValue(const ObjectSP &object, const QString &property) override
    {
        ++reads;
        return PropertyReference::getPropertyValue(object, property);
    }
};

class PropertyReferenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The raw pointer gives access to members that ObjectSP does not offer, while the counted
        // one owns the object. The same goes for the reference below.
        trackedRaw = new Tracked;
        tracked = ObjectSP(trackedRaw);
        trackedRaw->setName(QStringLiteral("swatch"));
        trackedRaw->setColor(QStringLiteral("red"));
        referenceRaw = new CountingReference;
        reference = PropertyReferenceSP(referenceRaw);
    }

    Tracked *trackedRaw = nullptr;
    ObjectSP tracked;
    CountingReference *referenceRaw = nullptr;
    PropertyReferenceSP reference;
};

TEST_F(PropertyReferenceTest, PropertyFirstThenObjectGivesAValidReference)
{
    QSignalSpy valid(reference.data(), &PropertyReference::isValidChanged);
    reference->setTrackedProperty(QStringLiteral("color"));
    EXPECT_FALSE(reference->isValid());
    EXPECT_FALSE(reference->currentValue().isValid());
    reference->setTrackedObject(tracked);
    EXPECT_TRUE(reference->isValid());
    EXPECT_EQ(reference->currentValue().toString(), QStringLiteral("red"));
    EXPECT_EQ(reference->trackedObjectPtr(), tracked.data());
    EXPECT_EQ(reference->trackedObjectName(), QStringLiteral("swatch"));
    EXPECT_EQ(reference->trackedObjectFullName(), QStringLiteral("swatch"));
    // One signal for each of the two setters, although the reference was still invalid after the
    // first.
    EXPECT_EQ(valid.count(), 2);
    // The raw pointer in the fixture does not count. Besides the fixture's own pointer, the other
    // two references are held by the PropertyReference.
    EXPECT_EQ(tracked->numReferences(), 3u); // test, tracked and actual object
}

TEST_F(PropertyReferenceTest, TrackingNameFollowsTheObjectsName)
{
    reference->setTrackedObject(tracked);
    reference->setTrackedProperty(QStringLiteral("name"));
    EXPECT_EQ(reference->currentValue().toString(), QStringLiteral("swatch"));
    QSignalSpy changed(reference.data(), &PropertyReference::currentValueChanged);
    tracked->setName(QStringLiteral("renamed"));
    // Exactly one signal per rename, so the change is not reported twice.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reference->currentValue().toString(), QStringLiteral("renamed"));
}

TEST_F(PropertyReferenceTest, OnlyRelevantChangesReReadTheValue)
{
    reference->setTrackedObject(tracked);
    reference->setTrackedProperty(QStringLiteral("shade"));
    EXPECT_EQ(reference->currentValue().toString(), QStringLiteral("dark red"));
    // Taken after the value was first read, so that only reads caused by the changes below are
    // counted.
    const int readsBefore = referenceRaw->reads;

    trackedRaw->setSize(4);
    EXPECT_EQ(referenceRaw->reads, readsBefore);

    QSignalSpy changed(reference.data(), &PropertyReference::currentValueChanged);
    trackedRaw->setColor(QStringLiteral("blue"));
    // A change of color sends both a signal and a notification, yet the dependent shade is read
    // just once more. This is checked before currentValue() is called again, so that call cannot
    // blur the count.
    EXPECT_EQ(referenceRaw->reads, readsBefore + 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reference->currentValue().toString(), QStringLiteral("dark blue"));
}

TEST_F(PropertyReferenceTest, SettingTheSameObjectTwiceSignalsOnce)
{
    QSignalSpy objectChanged(reference.data(), &PropertyReference::trackedObjectChanged);
    QSignalSpy notified(reference.data(), qOverload<const QString &>(&Object::objectChanged));
    reference->setTrackedObject(tracked);
    reference->setTrackedObject(tracked);
    // The raw-pointer setter also recognises the object already tracked and stays silent.
    reference->setTrackedObjectPtr(tracked.data());
    EXPECT_EQ(objectChanged.count(), 1);
    ASSERT_EQ(notified.count(), 1);
    EXPECT_EQ(notified.at(0).at(0).toString(), QStringLiteral("trackedObject"));
}

TEST_F(PropertyReferenceTest, WritingCurrentValueWritesTheTrackedProperty)
{
    reference->setTrackedObject(tracked);
    reference->setTrackedProperty(QStringLiteral("color"));
    QSignalSpy changed(reference.data(), &PropertyReference::currentValueChanged);
    // Goes through Qt's property system, which returns true only if the property exists and was
    // written. The value lands in the tracked object and comes back as a single change.
    EXPECT_TRUE(reference->QObject::setProperty("currentValue", QStringLiteral("green")));
    EXPECT_EQ(trackedRaw->color(), QStringLiteral("green"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reference->currentValue().toString(), QStringLiteral("green"));
}

TEST_F(PropertyReferenceTest, ObjectValuedCurrentValuePassesInnerChangesOn)
{
    ObjectSP first(new Object);
    ObjectSP second(new Object);
    trackedRaw->setInner(first.data());
    reference->setTrackedObject(tracked);
    reference->setTrackedProperty(QStringLiteral("inner"));
    ASSERT_EQ(reference->currentValue().value<Object *>(), first.data());

    QSignalSpy inner(reference.data(), &PropertyReference::currentValueObjectChanged);
    first->setIdentifier(1);
    // The property still holds the same object; only something inside that object changed, which
    // has a signal of its own.
    EXPECT_EQ(inner.count(), 1);

    trackedRaw->setInner(second.data());
    EXPECT_EQ(reference->currentValue().value<Object *>(), second.data());
    // Drops what was recorded up to here, so the next counts cover only the changes made after the
    // replacement.
    inner.clear();
    first->setIdentifier(2);
    EXPECT_EQ(inner.count(), 0) << "the replaced object stays disconnected";
    second->setIdentifier(3);
    EXPECT_EQ(inner.count(), 1);
}

TEST_F(PropertyReferenceTest, ReferenceWithoutObjectIsInertAndInvalid)
{
    reference->setTrackedProperty(QStringLiteral("color"));
    EXPECT_FALSE(reference->isValid());
    EXPECT_FALSE(reference->currentValue().isValid());
    // With no object to write to, the value is dropped and not kept for later.
    reference->setCurrentValue(QStringLiteral("ignored"));
    EXPECT_FALSE(reference->currentValue().isValid());
    reference->setTrackedObject(ObjectSP());
    EXPECT_FALSE(reference->isValid());
    EXPECT_TRUE(reference->trackedObjectName().isEmpty());

    // An unknown property reads as invalid.
    reference->setTrackedObject(tracked);
    reference->setTrackedProperty(QStringLiteral("noSuchProperty"));
    // Validity asks only for an object and a property name, not whether the object has that
    // property. Callers have to check the value as well.
    EXPECT_TRUE(reference->isValid());
    EXPECT_FALSE(reference->currentValue().isValid());
}

TEST_F(PropertyReferenceTest, CloneTracksTheSameObjectAndFollowsIt)
{
    reference->setTrackedObject(tracked);
    reference->setTrackedProperty(QStringLiteral("color"));
    PropertyReferenceSP copy(reference->clone());
    EXPECT_EQ(copy->trackedObject(), tracked);
    EXPECT_EQ(copy->currentValue().toString(), QStringLiteral("red"));
    // The clone is never touched here, so it must have its own connection to the tracked object.
    trackedRaw->setColor(QStringLiteral("violet"));
    EXPECT_EQ(copy->currentValue().toString(), QStringLiteral("violet"));
    // The dependency between the two forms of the tracked object holds for a clone too.
    EXPECT_TRUE(copy->isDependentProperty(QStringLiteral("trackedObject"), QStringLiteral("trackedObjectPtr")));
}

TEST_F(PropertyReferenceTest, TrackedObjectPropertyTravelsAsObjectSP)
{
    EXPECT_TRUE(reference->QObject::setProperty("trackedObject", QVariant::fromValue(tracked)));
    // The variant must hold an ObjectSP itself, as value() would give a null pointer for a type it
    // cannot convert. The raw form is read through a separate property.
    EXPECT_EQ(reference->QObject::property("trackedObject").value<ObjectSP>(), tracked);
    EXPECT_EQ(reference->QObject::property("trackedObjectPtr").value<Object *>(), tracked.data());
}

} // namespace

#include "PropertyReferenceTest.moc"
