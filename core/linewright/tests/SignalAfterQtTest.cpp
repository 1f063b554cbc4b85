// Qt defines emit as a macro: the typed signal must build with any Qt
// header in front of it, so this file includes one first on purpose.
#include <QObject>

#include "shapes/Signals.h"

#include <gtest/gtest.h>

using namespace Oberline::Linewright;

namespace {

struct Counter : Receiver
{ };

} // namespace

TEST(SignalTest, BuildsAndDeliversAfterAQtHeader)
{
    Signal<int> changed;
    Counter counter;
    int received = 0;
    changed.connect(&counter, [&received](int value) { received = value; });
    changed.notify(5);
    EXPECT_EQ(received, 5);
}
