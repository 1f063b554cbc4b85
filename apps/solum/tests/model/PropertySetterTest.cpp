#include "model/base/Object.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
#include <future>
#include <limits>
#include <memory>

namespace {

using Hueloom::FuzzyCompare;
using Hueloom::Object;
using Hueloom::ObjectSP;

// Whether another thread can take the object's lock right now (the lock is
// recursive, so this thread always could).
bool lockableElsewhere(const Object *object)
{
    auto attempt = std::async(std::launch::async, [object] {
        const bool taken = object->mutex().tryLock();
        if (taken)
            object->mutex().unlock();
        return taken;
    });
    return attempt.get();
}

// Dies with its last holder and notes whether its owner's lock was free
// then, as a released material or resource whose destructor locks other
// objects would need it to be.
struct Witness
{
    Witness(const Object *owner, const QString &name, QStringList *log)
        : owner(owner)
        , name(name)
        , log(log)
    {
    }
    Witness(const Witness &) = delete;
    Witness &operator=(const Witness &) = delete;

    const Object *owner;
    QString name;
    QStringList *log;
    ~Witness()
    {
        *log << name + (lockableElsewhere(owner) ? QStringLiteral(" let go") : QStringLiteral(" let go under lock"));
    }
};

// A model object with one property of each kind the setters have: fuzzy
// (width), exact (label), a shared pointer (witness), and a change signal
// that carries the object.
class Probe : public Object
{
    Q_OBJECT
public:
    bool setWidth(float width)
    {
        return updateProperty<FuzzyCompare>(m_width, width, &Probe::widthChanged, QStringLiteral("width"));
    }
    bool setExactWidth(float width)
    {
        return updateProperty(m_width, width, &Probe::widthChanged, QStringLiteral("width"));
    }
    bool setLabel(const QString &label)
    {
        return updateProperty(m_label, label, &Probe::labelChanged, QStringLiteral("label"), this);
    }
    bool setWitness(const std::shared_ptr<Witness> &witness)
    {
        return updateProperty(m_witness, witness, &Probe::witnessChanged, QStringLiteral("witness"));
    }

    float width() const { return m_width; }
    QString label() const { return m_label; }

signals:
    void widthChanged();
    void labelChanged(Probe *probe);
    void witnessChanged();

private:
    float m_width = 1.0f;
    QString m_label;
    std::shared_ptr<Witness> m_witness;
};

// Records the change signal and both notifications in emission order, and
// whether another thread could take the object's lock at that moment.
struct Recorder
{
    explicit Recorder(Probe *probe)
    {
        QObject::connect(probe, &Probe::widthChanged, [this, probe] {
            entries << QStringLiteral("widthChanged:%1").arg(probe->width());
            lockedDuringSignal = !lockableElsewhere(probe);
        });
        QObject::connect(probe, &Probe::labelChanged,
                         [this](Probe *sender) { entries << QStringLiteral("labelChanged:%1").arg(sender->label()); });
        QObject::connect(
            probe, qOverload<Object *, const QString &>(&Object::objectChanged),
            [this](Object *, const QString &name) { entries << QStringLiteral("objectChanged(object):") + name; });
        QObject::connect(probe, qOverload<const QString &>(&Object::objectChanged),
                         [this](const QString &name) { entries << QStringLiteral("objectChanged:") + name; });
    }

    QStringList entries;
    bool lockedDuringSignal = false;
};

TEST(PropertySetterTest, ChangeAssignsThenSignalsThenNotifiesWithTheLockLetGo)
{
    ObjectSP holder(new Probe);
    auto *probe = static_cast<Probe *>(holder.data());
    Recorder recorder(probe);

    EXPECT_TRUE(probe->setWidth(2.5f));
    EXPECT_FLOAT_EQ(probe->width(), 2.5f);
    EXPECT_EQ(recorder.entries,
              (QStringList{QStringLiteral("widthChanged:2.5"), QStringLiteral("objectChanged(object):width"),
                           QStringLiteral("objectChanged:width")}));
    // Receivers lock other objects, so the signal never goes out under
    // this one's lock.
    EXPECT_FALSE(recorder.lockedDuringSignal);
}

// The value a setter replaces may lock other objects or signal as it dies:
// it goes only once the lock is let go and the change is announced.
TEST(PropertySetterTest, TheReplacedValueDiesAfterTheUnlockAndTheSignals)
{
    QStringList log;
    ObjectSP holder(new Probe);
    auto *probe = static_cast<Probe *>(holder.data());
    QObject::connect(probe, &Probe::witnessChanged, [&log] { log << QStringLiteral("changed"); });
    const auto heard = [&log] { return log.join(QStringLiteral(", ")).toStdString(); };

    EXPECT_TRUE(probe->setWitness(std::make_shared<Witness>(probe, QStringLiteral("first"), &log)));
    EXPECT_EQ(heard(), "changed");
    log.clear();
    EXPECT_TRUE(probe->setWitness(std::make_shared<Witness>(probe, QStringLiteral("second"), &log)));
    EXPECT_EQ(heard(), "changed, first let go");
    log.clear();
    EXPECT_TRUE(probe->setWitness(nullptr));
    EXPECT_EQ(heard(), "changed, second let go");
}

TEST(PropertySetterTest, SignalArgumentsReachTheChangeSignal)
{
    ObjectSP holder(new Probe);
    auto *probe = static_cast<Probe *>(holder.data());
    Recorder recorder(probe);

    EXPECT_TRUE(probe->setLabel(QStringLiteral("a")));
    EXPECT_EQ(recorder.entries,
              (QStringList{QStringLiteral("labelChanged:a"), QStringLiteral("objectChanged(object):label"),
                           QStringLiteral("objectChanged:label")}));
    recorder.entries.clear();
    EXPECT_FALSE(probe->setLabel(QStringLiteral("a")));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST(PropertySetterTest, EqualValuesKeepQuietByTheirComparison)
{
    struct Case
    {
        const char *what;
        float value;
        bool fuzzy;
        bool changes;
    };
    // 1.0 is the stored width; qFuzzyCompare takes 1 + 1e-6 as equal, ==
    // does not, and a NaN equals nothing either way.
    const Case cases[] = {
        {"same value, fuzzy", 1.0f, true, false},
        {"same value, exact", 1.0f, false, false},
        {"within fuzz, fuzzy", 1.000001f, true, false},
        {"within fuzz, exact", 1.000001f, false, true},
        {"clear change, fuzzy", 1.1f, true, true},
        {"NaN, exact", std::numeric_limits<float>::quiet_NaN(), false, true},
    };
    for (const Case &c : cases) {
        ObjectSP holder(new Probe);
        auto *probe = static_cast<Probe *>(holder.data());
        Recorder recorder(probe);
        const bool changed = c.fuzzy ? probe->setWidth(c.value) : probe->setExactWidth(c.value);
        EXPECT_EQ(changed, c.changes) << c.what;
        EXPECT_EQ(recorder.entries.size(), c.changes ? 3 : 0) << c.what;
        if (!c.changes) {
            EXPECT_FLOAT_EQ(probe->width(), 1.0f) << c.what;
        }
    }
}

TEST(PropertySetterTest, NotificationBubblesToTheParentWithTheBareName)
{
    ObjectSP parent(new Object);
    ObjectSP holder(new Probe);
    auto *probe = static_cast<Probe *>(holder.data());
    probe->addToParent(parent.data());
    QStringList seen;
    QObject::connect(parent.data(), qOverload<Object *, const QString &>(&Object::objectChanged),
                     [&seen](Object *, const QString &name) { seen << name; });

    probe->setWidth(3.0f);
    EXPECT_EQ(seen, QStringList{QStringLiteral("width")});
    probe->removeFromParent();
}

} // namespace

#include "PropertySetterTest.moc"
