// Style, colour, transform and font values of the SVG reader.
#include "svg/SVGNumbers.h"
#include "svg/SVGReader.h"

#include <QStringList>

#include <cmath>

namespace Oberline {
namespace Linewright {

namespace {

// An absent attribute gives an empty string, so the isEmpty() tests of the callers treat a missing
// attribute and an empty one alike.
QString value(const QXmlStreamAttributes &a, const char *name)
{
    return a.value(QLatin1String(name)).toString();
}

float plainFloat(const QString &text)
{
    return SVGNumbers::toFloat(SVGNumbers::toNumber(text));
}

// Any other word, SVG's "butt" included, gives the flat cap.
Qt::PenCapStyle capStyle(const QString &t)
{
    if (t == QLatin1String("round"))
        return Qt::RoundCap;
    if (t == QLatin1String("square"))
        return Qt::SquareCap;
    return Qt::FlatCap;
}

// "miter" maps to Qt's SvgMiterJoin, the join Qt defines after the SVG rules, which readStyle also
// uses for its starting pen.
Qt::PenJoinStyle joinStyle(const QString &t)
{
    if (t == QLatin1String("miter"))
        return Qt::SvgMiterJoin;
    if (t == QLatin1String("round"))
        return Qt::RoundJoin;
    if (t == QLatin1String("bevel"))
        return Qt::BevelJoin;
    return Qt::MiterJoin;
}

// An unknown word gives empty flags, and readStyle stores those too, so it replaces an inherited
// anchor.
QFlags<Qt::AlignmentFlag> textAnchor(const QString &t)
{
    if (t == QLatin1String("start"))
        return Qt::AlignLeft;
    if (t == QLatin1String("middle"))
        return Qt::AlignHCenter;
    if (t == QLatin1String("end"))
        return Qt::AlignRight;
    return QFlags<Qt::AlignmentFlag>();
}

// Every other word gives mixed case, so "normal" on a child clears small caps it inherited.
QFont::Capitalization fontVariant(const QString &t)
{
    return t == QLatin1String("small-caps") ? QFont::SmallCaps : QFont::MixedCase;
}

QFont::Style fontStyle(const QString &t)
{
    if (t == QLatin1String("italic"))
        return QFont::StyleItalic;
    if (t == QLatin1String("oblique"))
        return QFont::StyleOblique;
    return QFont::StyleNormal;
}

struct NamedColour
{
    const char *name;
    int r, g, b;
};

// The names must stay in lower case, since parseColor compares them with lowered text. A name
// missing here is still tried against Qt's own list.
const NamedColour kColours[] = {
    {"black", 0, 0, 0},      {"green", 0, 128, 0},   {"silver", 192, 192, 192}, {"lime", 0, 255, 0},
    {"gray", 128, 128, 128}, {"olive", 128, 128, 0}, {"white", 255, 255, 255},  {"yellow", 255, 255, 0},
    {"maroon", 128, 0, 0},   {"navy", 0, 0, 128},    {"red", 255, 0, 0},        {"blue", 0, 0, 255},
    {"purple", 128, 0, 128}, {"teal", 0, 128, 128},  {"fuchsia", 255, 0, 255},  {"aqua", 0, 255, 255},
};

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// "#rgb", "#rgba", "#rrggbb" and "#rrggbbaa", the alpha last as in CSS.
bool hexColour(const QString &t, QColor &out)
{
    // The length without the leading '#', which parseColor has checked. The four lengths accepted
    // here also keep the digits within d[8].
    const int n = t.size() - 1;
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return false;
    int d[8];
    for (int i = 0; i < n; ++i) {
        d[i] = hexDigit(t.at(i + 1));
        if (d[i] < 0)
            return false;
    }
    if (n <= 4) {
        // A short form stands for each digit doubled, and 0xdd equals d * 17: "#f80" gives 255,
        // 136, 0. Without an alpha digit the colour is opaque.
        out = QColor(d[0] * 17, d[1] * 17, d[2] * 17, n == 4 ? d[3] * 17 : 255);
    } else {
        out = QColor(d[0] * 16 + d[1], d[2] * 16 + d[3], d[4] * 16 + d[5], n == 8 ? d[6] * 16 + d[7] : 255);
    }
    return true;
}

// rgb(r, g, b) with whole numbers or percentages (also rgba with an alpha).
bool functionalColour(const QString &text, QColor &out)
{
    const int open = text.indexOf(QLatin1Char('('));
    const int close = text.indexOf(QLatin1Char(')'), open + 1);
    if (open < 0 || close < 0)
        return false;
    // The name may be in any case and followed by blanks, and either name takes three or four
    // components. Text after the closing bracket is not looked at.
    const QString head = text.left(open).trimmed().toLower();
    if (head != QLatin1String("rgb") && head != QLatin1String("rgba"))
        return false;
    const QStringList parts = text.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    if (parts.size() != 3 && parts.size() != 4)
        return false;
    // The alpha starts at 1, so a list of three components is opaque.
    double c[4] = {0, 0, 0, 1};
    for (int i = 0; i < parts.size(); ++i) {
        QString p = parts[i].trimmed();
        const bool percent = p.endsWith(QLatin1Char('%'));
        if (percent)
            p.chop(1);
        bool ok = false;
        double v = SVGNumbers::toNumber(p, &ok);
        if (!ok)
            return false;
        // Colour components end up on a 0 to 255 scale and alpha on 0 to 1. So "50%" as red
        // becomes 127.5 and rounds to 128, while as alpha it becomes 0.5, which the last step
        // scales to 127.5 and also rounds to 128.
        if (i < 3)
            v = percent ? v * 255.0 / 100.0 : v;
        else
            v = percent ? v / 100.0 : v;
        c[i] = v;
    }
    // Out-of-range components are clipped, as SVG does.
    auto channel = [](double v) { return int(std::lround(qBound(0.0, v, 255.0))); };
    out = QColor(channel(c[0]), channel(c[1]), channel(c[2]), channel(qBound(0.0, c[3], 1.0) * 255.0));
    return true;
}

} // namespace

// Turns a declaration list into attributes, so that readStyle can run the same code over both. A
// part without a colon, with a second colon or with an empty name is dropped and the others are
// kept. An empty value stays in the list, but readStyle then treats it as absent.
QXmlStreamAttributes SVGReader::readCSSStyle(const QString &text) const
{
    QXmlStreamAttributes result;
    for (const QString &part : text.split(QLatin1Char(';'))) {
        const int colon = part.indexOf(QLatin1Char(':'));
        if (colon < 0 || part.indexOf(QLatin1Char(':'), colon + 1) >= 0)
            continue;
        const QString name = part.left(colon).trimmed();
        if (name.isEmpty())
            continue;
        result.append(name, part.mid(colon + 1).trimmed());
    }
    return result;
}

// Tries hex, then rgb(), then the table, then Qt's names. Text that none of them takes gives a
// fully transparent colour, not an invalid one, so callers need no check.
QColor SVGReader::parseColor(const QString &input) const
{
    const QString text = input.trimmed();
    QColor c;
    // Text with a '#' is settled here: bad digits or a wrong length give transparent and do not
    // reach the name lookups.
    if (text.startsWith(QLatin1Char('#')))
        return hexColour(text, c) ? c : QColor(Qt::transparent);
    if (functionalColour(text, c))
        return c;
    // Colour keywords are case-insensitive.
    const QString lower = text.toLower();
    for (const NamedColour &n : kColours) {
        if (lower == QLatin1String(n.name))
            return QColor(n.r, n.g, n.b);
    }
    // Only one unbroken word of a to z goes on to Qt's names. "light blue", with its blank,
    // therefore ends as transparent, although "lightblue" is a name Qt knows.
    bool letters = !lower.isEmpty();
    for (QChar ch : lower)
        letters = letters && ch.unicode() >= 'a' && ch.unicode() <= 'z';
    if (letters && lower != QLatin1String("transparent") && QColor::isValidColor(lower))
        return QColor(lower);
    return QColor(Qt::transparent);
}

// Each entry is put in front of the matrix built so far, so the last entry in the list acts on a
// point first, as SVG requires. With m_scale 1, "translate(10) scale(2)" takes x = 3 to 6 and then
// to 16. Translations and rotation centres are lengths and are multiplied by m_scale; factors and
// angles are not. An entry with an unknown name or a wrong number of values changes nothing, and
// reading goes on after it.
QTransform SVGReader::parseTransform(const QString &text) const
{
    QTransform t;
    const double s = m_scale;
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    while (p < end) {
        while (p < end && (SVGNumbers::isSpace(*p) || p->unicode() == ','))
            ++p;
        const QChar *nameStart = p;
        while (p < end && p->isLetter())
            ++p;
        const QString name(nameStart, int(p - nameStart));
        while (p < end && SVGNumbers::isSpace(*p))
            ++p;
        if (name.isEmpty() || p >= end || p->unicode() != '(') {
            // Not an entry: the rest of the list is not read, as SVG does.
            break;
        }
        ++p;
        // Six values are stored but n goes on counting, so a matrix with seven values has n == 7
        // and matches no case below. Slots from n upward are not set and must not be read.
        double v[6];
        int n = 0;
        while (p < end && p->unicode() != ')') {
            if (SVGNumbers::isSpace(*p) || p->unicode() == ',') {
                ++p;
                continue;
            }
            double x = 0.0;
            // Stepping over a character that starts no number keeps the loop moving; without it,
            // stray text inside the brackets would hold it here.
            if (!SVGNumbers::readNumber(p, end, x)) {
                ++p;
                continue;
            }
            if (n < 6)
                v[n] = x;
            ++n;
        }
        // Steps over the ')'. An entry that the text ends before closing is still applied with the
        // values read so far.
        if (p < end)
            ++p;
        bool finite = true;
        for (int i = 0; i < std::min(n, 6); ++i)
            finite = finite && std::isfinite(v[i]);
        // An infinite or NaN value would spoil the whole matrix, so just this entry is left out.
        if (!finite)
            continue;
        if (name == QLatin1String("translate")) {
            // One value: ty is 0.
            if (n == 1)
                t.translate(s * v[0], 0.0);
            else if (n == 2)
                t.translate(s * v[0], s * v[1]);
        } else if (name == QLatin1String("scale")) {
            if (n == 1)
                t.scale(v[0], v[0]);
            else if (n == 2)
                t.scale(v[0], v[1]);
        } else if (name == QLatin1String("rotate")) {
            if (n == 1) {
                t.rotate(v[0]);
            } else if (n == 3) {
                // Read from the bottom up: the centre moves to the origin, the turn is made and
                // the centre moves back. With m_scale 1, rotate(90, 10, 0) takes (11, 0) to (1,
                // 0), then (0, 1), then (10, 1), while (10, 0) stays where it is.
                t.translate(s * v[1], s * v[2]);
                t.rotate(v[0]);
                t.translate(-s * v[1], -s * v[2]);
            }
        } else if (name == QLatin1String("skewX") && n == 1) {
            // shear() takes the tangent, not the angle: skewX(45) adds y to x, so (0, 10) goes to
            // (10, 10). Having k on the left makes the skew act before the entries already in t,
            // matching translate() and rotate().
            QTransform k;
            k.shear(std::tan(v[0] * M_PI / 180.0), 0.0);
            t = k * t;
        } else if (name == QLatin1String("skewY") && n == 1) {
            QTransform k;
            k.shear(0.0, std::tan(v[0] * M_PI / 180.0));
            t = k * t;
        } else if (name == QLatin1String("matrix") && n == 6) {
            // SVG's a b c d e f have the order of this constructor. The last two are the
            // translation, so they alone are scaled.
            const QTransform m(v[0], v[1], v[2], v[3], s * v[4], s * v[5]);
            t = m * t;
        }
    }
    return t;
}

float SVGReader::parseFontSize(const QString &text) const
{
    static const struct
    {
        const char *name;
        float size;
    } sizes[] = {{"xx-small", 6.9f}, {"x-small", 8.3f},  {"small", 10.0f},   {"medium", 12.0f},
                 {"large", 14.4f},   {"x-large", 17.3f}, {"xx-large", 20.7f}};
    // Keywords must match exactly and return the size as listed; other text is read as a
    // measurement.
    for (const auto &k : sizes) {
        if (text == QLatin1String(k.name))
            return k.size;
    }
    return readMeasurementAsPixels(text, Other);
}

// Works on the CSS scale of 1 to 1000. A result of 0 means the word was not understood, and both
// callers then leave the weight alone; a numeric "0" is raised to 1 and so stays distinct from
// that. "bolder" and "lighter" step from the current weight: from 500 they give 700 and 100.
int SVGReader::parseFontWeight(const QString &text, int current) const
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (ok)
        return qBound(1, v, 1000);
    if (text == QLatin1String("normal"))
        return 400;
    if (text == QLatin1String("bold"))
        return 700;
    if (text == QLatin1String("bolder"))
        return current < 350 ? 400 : (current < 560 ? 700 : 900);
    if (text == QLatin1String("lighter"))
        return current < 550 ? 100 : (current < 750 ? 400 : 700);
    return 0;
}

namespace {

// The first family of a CSS family list, without quotes.
QString firstFamily(const QString &list)
{
    QString f = list.section(QLatin1Char(','), 0, 0).trimmed();
    // Quotes are removed only as a matching pair. The size test keeps a lone quote character from
    // counting as both ends.
    if (f.size() >= 2 && (f.startsWith(QLatin1Char('"')) || f.startsWith(QLatin1Char('\''))) && f.endsWith(f.at(0)))
        f = f.mid(1, f.size() - 2).trimmed();
    return f;
}

// A size has a unit (a bare number is a weight) or is a size keyword.
bool isSizeWord(const QString &w)
{
    if (w.isEmpty())
        return false;
    if (w.endsWith(QLatin1String("small")) || w.endsWith(QLatin1String("large")) || w == QLatin1String("medium"))
        return true;
    if (!SVGNumbers::isDigit(w.at(0)) && w.at(0) != QLatin1Char('.'))
        return false;
    // Digits alone, as in "700", are a weight. Any other character after the start makes it a
    // size: "12px", "12/14" and "12.5" all count.
    for (QChar c : w) {
        if (!SVGNumbers::isDigit(c))
            return true;
    }
    return false;
}

} // namespace

QFont SVGReader::parseFont(const QString &text, const QFont &base) const
{
    // CSS shorthand: [style] [variant] [weight] size[/line-height] family...;
    // the family is everything after the size and may hold blanks.
    QFont font = base;
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int sizeIndex = -1;
    for (int i = 0; i < words.size(); ++i) {
        if (isSizeWord(words[i])) {
            sizeIndex = i;
            break;
        }
    }
    // Without a size the text is no valid shorthand, so the base font comes back unchanged, even
    // if a style or weight word was present.
    if (sizeIndex < 0)
        return font;
    // Joining the words again restores family names that hold blanks: 12px "Open Sans", serif
    // gives Open Sans.
    const QString family = firstFamily(words.mid(sizeIndex + 1).join(QLatin1Char(' ')));
    if (!family.isEmpty())
        font.setFamily(family);
    // Sizes beyond any screen are not taken (nor converted to int unchecked).
    const float px = parseFontSize(words[sizeIndex].section(QLatin1Char('/'), 0, 0));
    // The fraction is cut off, so 12.8 becomes 12. Sizes under 1 would become 0, which Qt does not
    // take as a pixel size, and NaN fails the comparison.
    if (px >= 1.0f && px <= 100000.0f)
        font.setPixelSize(int(px));
    // The words before the size may come in any order. "normal" could refer to the style, the
    // variant or the weight, so it is passed over.
    for (int i = 0; i < sizeIndex; ++i) {
        const QString &w = words[i];
        if (w == QLatin1String("italic") || w == QLatin1String("oblique"))
            font.setStyle(fontStyle(w));
        else if (w == QLatin1String("small-caps"))
            font.setCapitalization(QFont::SmallCaps);
        else if (w != QLatin1String("normal")) {
            // The font's weight is a tenth of the CSS one here, hence the factor in both
            // directions. "bolder" on a weight of 50 is read as 500, gives 700 and is stored as
            // 70; 1000 gives 100 and is held at 99.
            const int weight = parseFontWeight(w, font.weight() * 10);
            if (weight > 0)
                font.setWeight(qBound(0, weight / 10, 99));
        }
    }
    return font;
}

// Each attribute replaces just its own part of the base font, and one that is absent or unreadable
// leaves that part as inherited.
QFont SVGReader::readFont(const QXmlStreamAttributes &a, const QFont &base) const
{
    QFont font = base;
    const QString family = value(a, "font-family");
    if (!family.isEmpty()) {
        const QString f = firstFamily(family);
        if (!f.isEmpty())
            font.setFamily(f);
    }
    const QString size = value(a, "font-size");
    if (!size.isEmpty()) {
        const float pt = parseFontSize(size);
        // NaN fails the first test and infinity the second, so neither reaches the font; very
        // large sizes are capped.
        if (pt > 0 && std::isfinite(pt))
            font.setPointSizeF(std::min(pt, 10000.0f));
    }
    const QString style = value(a, "font-style");
    if (!style.isEmpty())
        font.setStyle(fontStyle(style));
    const QString weight = value(a, "font-weight");
    if (!weight.isEmpty()) {
        const int w = parseFontWeight(weight, font.weight() * 10);
        if (w > 0)
            font.setWeight(qBound(0, w / 10, 99));
    }
    const QString variant = value(a, "font-variant");
    if (!variant.isEmpty())
        font.setCapitalization(fontVariant(variant));
    return font;
}

// Starts from SVG's initial values: black fill, no stroke, width 1. The pen has its colour and
// width although it is off, so a later "stroke" needs to set just the colour and switch it on.
UniquePointer<Style> SVGReader::readStyle(const QXmlStreamAttributes &attributes)
{
    QPen pen(QBrush(Qt::black, Qt::SolidPattern), 1.0, Qt::NoPen, Qt::FlatCap, Qt::SvgMiterJoin);
    UniquePointer<Style> style = Style::create(pen, QBrush(Qt::black, Qt::SolidPattern));
    readStyle(attributes, IntrusivePointer<Style>(style));
    return style;
}

// Changes the properties that are present and leaves the others as the caller passed them in,
// which is what makes inheritance work. The order matters in places: the stroke width must be set
// before dashes and their offset are divided by it, and "stroke" before the dash code asks whether
// the pen is off.
void SVGReader::readStyle(const QXmlStreamAttributes &a, IntrusivePointer<Style> style)
{
    if (!style)
        return;
    const QString css = value(a, "style");
    if (!css.isEmpty()) {
        const QXmlStreamAttributes declarations = readCSSStyle(css);
        // A declaration list never holds "style" itself, so this ends.
        if (!declarations.hasAttribute(QLatin1String("style")))
            readStyle(declarations, style);
    }
    QString t = value(a, "opacity");
    if (!t.isEmpty())
        style->setOpacity(qBound(0.0f, plainFloat(t), 1.0f));
    t = value(a, "fill");
    if (!t.isEmpty()) {
        if (t == QLatin1String("none")) {
            style->setBrush(QBrush(Qt::NoBrush));
        } else if (t.startsWith(QLatin1String("url("))) {
            // "url(#a)" is cut to "#a)", then "#a", then "a". The brush must already be in
            // m_references when this runs, as an id not found there gives no fill.
            QString id = t.mid(4).section(QLatin1Char(')'), 0, 0).trimmed();
            if (id.startsWith(QLatin1Char('#')))
                id.remove(0, 1);
            const QVariant ref = m_references.value(id);
            // The table can hold shapes as well, and canConvert alone would also accept types that
            // Qt merely can turn into a brush, so the stored type is compared too.
            if (ref.canConvert<QBrush>() && ref.userType() == QMetaType::QBrush)
                style->setBrush(ref.value<QBrush>());
            else
                style->setBrush(QBrush(Qt::NoBrush));
        } else {
            style->setBrush(QBrush(parseColor(t), Qt::SolidPattern));
        }
    }
    t = value(a, "fill-opacity");
    if (!t.isEmpty())
        style->setFillOpacity(qBound(0.0f, plainFloat(t), 1.0f));
    t = value(a, "fill-rule");
    if (t == QLatin1String("evenodd"))
        style->setFillRule(Qt::OddEvenFill);
    else if (t == QLatin1String("nonzero"))
        style->setFillRule(Qt::WindingFill);
    t = value(a, "stroke");
    if (!t.isEmpty()) {
        if (t == QLatin1String("none")) {
            style->setPenStyle(Qt::NoPen);
        } else {
            // The colour only: width, cap, join and dashes stay inherited.
            style->setStrokeColor(parseColor(t));
            // A pen that already draws keeps its style, because setting a solid line here would
            // lose an inherited dash pattern.
            if (style->penStyle() == Qt::NoPen)
                style->setPenStyle(Qt::SolidLine);
        }
    }
    t = value(a, "stroke-width");
    if (!t.isEmpty()) {
        // Widths beyond what a pen can hold are not taken.
        const float w = readMeasurementAsPixels(t, Other);
        if (w >= 0 && w <= 1.0e6f)
            style->setPenWidth(w);
    }
    t = value(a, "stroke-opacity");
    if (!t.isEmpty())
        style->setStrokeOpacity(qBound(0.0f, plainFloat(t), 1.0f));
    t = value(a, "stroke-linecap");
    if (!t.isEmpty())
        style->setStrokeCap(capStyle(t));
    t = value(a, "stroke-linejoin");
    if (!t.isEmpty())
        style->setStrokeJoin(joinStyle(t));
    t = value(a, "stroke-miterlimit");
    if (!t.isEmpty()) {
        const float m = plainFloat(t);
        // SVG allows no limit below 1, so smaller values leave the inherited one in place.
        if (m >= 1.0f)
            style->setMiterLimit(m);
    }
    // Qt measures dashes in pen widths; a hairline counts as 1 wide.
    double w = style->storedPen().widthF();
    if (!(w > 0.0) || !std::isfinite(w))
        w = 1.0;
    t = value(a, "stroke-dasharray");
    if (!t.isEmpty()) {
        QVector<qreal> dashes;
        bool valid = t != QLatin1String("none");
        double sum = 0.0;
        if (valid) {
            QString list = t;
            list.replace(QLatin1Char(','), QLatin1Char(' '));
            for (const QString &part : list.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const double d = readMeasurementAsPixels(part, Other);
                // One bad length, or a list that grows too long, rejects the whole pattern, and
                // the line is then drawn solid.
                if (d < 0.0 || !std::isfinite(d) || dashes.size() > 1024) {
                    valid = false;
                    break;
                }
                sum += d;
                // With a width of 2, "6 3" is stored as 3 and 1.5. The sum uses the undivided
                // lengths, as it just has to show that one of them is above zero.
                dashes.append(d / w);
            }
        }
        // Negative lengths or a pattern of zeros draw solid, as SVG says.
        if (!valid || dashes.isEmpty() || !(sum > 0.0)) {
            // A pen that is off stays off; resetting the dashes must not make a stroke appear.
            if (style->penStyle() != Qt::NoPen)
                style->setPenStyle(Qt::SolidLine);
        } else {
            // Qt needs an even number of entries, and SVG repeats an odd list: "5 3 2" becomes 5 3
            // 2 5 3 2, so dashes and gaps swap places in the second half.
            if (dashes.size() % 2)
                dashes += dashes;
            // Giving a QPen a dash pattern also switches its style to a custom dash line, which
            // would turn on a stroke that is "none". The off state is therefore noted first and
            // put back afterwards.
            const bool off = style->penStyle() == Qt::NoPen;
            style->setDashPattern(dashes);
            if (off)
                style->setPenStyle(Qt::NoPen);
        }
    }
    t = value(a, "stroke-dashoffset");
    if (!t.isEmpty()) {
        const float o = readMeasurementAsPixels(t, Other);
        // The offset is in pen widths like the dashes: 4 at a width of 2 becomes 2. Negative
        // offsets are valid and pass through.
        if (std::isfinite(o))
            style->setDashOffset(float(o / w));
    }
    QFont font = style->font();
    t = value(a, "font");
    if (!t.isEmpty())
        font = parseFont(t, font);
    // Runs after the shorthand, so a separate "font-size" or "font-weight" on the same element
    // overrides what "font" set.
    font = readFont(a, font);
    if (font != style->font())
        style->setFont(font);
    t = value(a, "text-anchor");
    if (!t.isEmpty())
        style->setTextAnchor(textAnchor(t));
    if (value(a, "vector-effect") == QLatin1String("non-scaling-stroke"))
        style->setNonScalingStroke(true);
}

} // namespace Linewright
} // namespace Oberline
