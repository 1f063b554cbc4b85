// The hints the canvas window cycles name only keys its menus have.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>

namespace {

// A file that can't be opened gives an empty text, the same as an empty file. The test's check for
// "Ctrl+1" and its count of hints keep that from passing unnoticed.
QString read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every shortcut text of the canvas window's menus ("Ctrl+1", "/").
QSet<QString> menuShortcuts()
{
    QSet<QString> shortcuts;
    const QRegularExpression shortcut(QStringLiteral("shortcut: \"([^\"]+)\""));
    QDirIterator it(QStringLiteral(":/QML/Hueloom/Canvas/Menus"), {QStringLiteral("*.qml")});
    while (it.hasNext()) {
        // The match runs over QML source, where a backslash key is written as two characters.
        // Halving them gives the single backslash that the hints use.
        auto matches = shortcut.globalMatch(read(it.next()));
        while (matches.hasNext())
            shortcuts.insert(matches.next().captured(1).replace(QStringLiteral("\\\\"), QStringLiteral("\\")));
    }
    return shortcuts;
}

} // namespace

TEST(BackgroundHints, TheKeysTheHintsNameAreTheMenusShortcuts)
{
    const QSet<QString> shortcuts = menuShortcuts();
    ASSERT_TRUE(shortcuts.contains(QStringLiteral("Ctrl+1")));
    const QStringList hints
        = read(QStringLiteral(":/QML/Hueloom/Scripts/BackgroundHints.txt")).split(QLatin1Char('\n'));
    // The split counts pieces, not line ends: a newline at the end of the file would add an empty
    // seventeenth piece and fail here.
    ASSERT_EQ(hints.size(), 16);
    // "holding <b>Ctrl</b> and hitting the <b>1</b> and <b>2</b> keys"
    const QRegularExpression withCtrl(QStringLiteral("holding <b>Ctrl</b> and hitting the (.*) keys"));
    const QRegularExpression key(QStringLiteral("<b>([^<]+)</b>"));
    // "hitting the <b>/</b> key", "tapping your <b>\</b> key", "Tap <b>i</b> to"
    const QRegularExpression single(QStringLiteral("(?:<b>([^<]+)</b> key\\b|^Tap <b>([^<]+)</b>)"));
    int named = 0;
    for (const QString &hint : hints) {
        SCOPED_TRACE(hint.toStdString());
        const QRegularExpressionMatch ctrl = withCtrl.match(hint);
        if (ctrl.hasMatch()) {
            // For the keys "1" and "2" the outer pattern captures "<b>1</b> and <b>2</b>", and
            // this inner one yields "1", then "2", looked up as "Ctrl+1" and "Ctrl+2".
            auto keys = key.globalMatch(ctrl.captured(1));
            while (keys.hasNext()) {
                EXPECT_TRUE(shortcuts.contains(QStringLiteral("Ctrl+") + keys.next().captured(1)));
                ++named;
            }
        }
        // The word boundary after "key" keeps the "keys" of a Ctrl hint from matching, so its last
        // key isn't looked up without Ctrl as well.
        const QRegularExpressionMatch one = single.match(hint);
        if (one.hasMatch()) {
            // Just one branch of the pattern takes part in a match, and the other's group is
            // empty.
            const QString k = one.captured(1).isEmpty() ? one.captured(2) : one.captured(1);
            // A hint may write a letter small where the menu has a capital: "i" is found as "I".
            EXPECT_TRUE(shortcuts.contains(k) || shortcuts.contains(k.toUpper())) << k.toStdString();
            ++named;
        }
    }
    // Without a least count, a rewording that neither pattern matches would leave nothing checked
    // and still pass.
    EXPECT_GE(named, 5);
}
