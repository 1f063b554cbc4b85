// Path data ("d") of the SVG reader.
#include "geometry/Arc.h"
#include "geometry/TCubicBezier.h"
#include "shapes/PathShape.h"
#include "svg/SVGNumbers.h"
#include "svg/SVGReader.h"

#include <algorithm>

namespace Oberline {
namespace Linewright {

namespace {

using PF = TPoint2D<float>;

// Gives how many numbers one run of a command takes. readPath relies on the two special results: 0
// runs the command as soon as its letter is read, and -1 makes it drop the numbers that follow.
int argumentCount(ushort c)
{
    switch (c) {
    case 'M':
    case 'm':
    case 'L':
    case 'l':
    case 'T':
    case 't':
        return 2;
    case 'H':
    case 'h':
    case 'V':
    case 'v':
        return 1;
    case 'S':
    case 's':
    case 'Q':
    case 'q':
        return 4;
    case 'C':
    case 'c':
        return 6;
    case 'A':
    case 'a':
        return 7;
    case 'Z':
    case 'z':
        return 0;
    default:
        return -1;
    }
}

// Keeps the pen state between commands: current point, subpath start, last control point and the
// contour being built. Coordinates arrive already scaled. The caller must end with finishContour,
// or the last contour does not reach the shape.
class PathDataBuilder
{
public:
    explicit PathDataBuilder(PathShape *shape)
        : m_shape(shape)
        , m_contour(Path::create())
    {
    }

    void execute(ushort command, const double *v)
    {
        // Lower-case letters lie above the upper-case ones in ASCII, so this one comparison tells
        // relative commands from absolute ones.
        const bool relative = command >= 'a';
        const PF base = relative ? m_point : PF(0.0f, 0.0f);
        auto pt
            = [&](double x, double y) { return PF(SVGNumbers::toFloat(base.x + x), SVGNumbers::toFloat(base.y + y)); };
        bool cubic = false;
        bool quadratic = false;
        switch (command) {
        case 'M':
        case 'm':
            finishContour();
            m_point = pt(v[0], v[1]);
            m_start = m_point;
            m_contour->addPoint(m_point);
            break;
        case 'L':
        case 'l':
            beginSegment();
            m_point = pt(v[0], v[1]);
            m_contour->addPoint(m_point);
            break;
        case 'H':
        case 'h':
            beginSegment();
            m_point.x = SVGNumbers::toFloat((relative ? m_point.x : 0.0) + v[0]);
            m_contour->addPoint(m_point);
            break;
        case 'V':
        case 'v':
            beginSegment();
            m_point.y = SVGNumbers::toFloat((relative ? m_point.y : 0.0) + v[0]);
            m_contour->addPoint(m_point);
            break;
        case 'C':
        case 'c': {
            beginSegment();
            const PF c1 = pt(v[0], v[1]), c2 = pt(v[2], v[3]), e = pt(v[4], v[5]);
            cubicTo(c1, c2, e);
            cubic = true;
            break;
        }
        case 'S':
        case 's': {
            beginSegment();
            // Reflects the previous control point through the current point: at (10,0) with
            // control (8,4) the new one is (12,-4). After anything but a cubic, m_control does not
            // apply and the current point stands in.
            const PF c1 = m_lastWasCubic ? PF(2.0f * m_point.x - m_control.x, 2.0f * m_point.y - m_control.y) : m_point;
            const PF c2 = pt(v[0], v[1]), e = pt(v[2], v[3]);
            cubicTo(c1, c2, e);
            cubic = true;
            break;
        }
        case 'Q':
        case 'q': {
            beginSegment();
            const PF q = pt(v[0], v[1]), e = pt(v[2], v[3]);
            quadTo(q, e);
            quadratic = true;
            break;
        }
        case 'T':
        case 't': {
            beginSegment();
            const PF q
                = m_lastWasQuadratic ? PF(2.0f * m_point.x - m_control.x, 2.0f * m_point.y - m_control.y) : m_point;
            quadTo(q, pt(v[0], v[1]));
            quadratic = true;
            break;
        }
        case 'A':
        case 'a': {
            beginSegment();
            const PF e = pt(v[5], v[6]);
            Arc arc;
            arc.fromSVG(v[0], v[1], v[2], v[3] != 0.0 ? 1 : 0, v[4] != 0.0 ? 1 : 0, m_point, e);
            // An arc that ends where it starts is left out, as SVG asks.
            if (e != m_point)
                m_contour->addArc(arc);
            m_point = e;
            break;
        }
        case 'Z':
        case 'z':
            if (m_contour->numKnots() > 0)
                m_contour->setClosed(true, Path::MergeEnds);
            // The current point returns to the start of the subpath.
            m_point = m_start;
            break;
        default:
            break;
        }
        // Set after each command, so a line or move between two curves stops S or T from
        // reflecting a stale control point.
        m_lastWasCubic = cubic;
        m_lastWasQuadratic = quadratic;
    }

    void finishContour()
    {
        // An empty contour is kept for reuse. A filled one now belongs to the shape, so a fresh
        // path replaces it and later points do not change it.
        if (m_contour->numKnots() > 0) {
            m_shape->addContour(m_contour);
            m_contour = IntrusivePointer<Path>(Path::create());
        }
    }

private:
    // A drawing command after a closed subpath starts a new one at its start.
    void beginSegment()
    {
        if (m_contour->isClosed()) {
            finishContour();
            m_contour->addPoint(m_point);
        } else if (m_contour->numKnots() == 0) {
            m_contour->addPoint(m_point);
        }
    }

    void cubicTo(const PF &c1, const PF &c2, const PF &e)
    {
        m_contour->addSegment(TCubicBezier<float>(m_point, c1, c2, e), false);
        m_control = c2;
        m_point = e;
    }

    void quadTo(const PF &q, const PF &e)
    {
        // Raises the quadratic to a cubic: each control lies two thirds of the way from its end to
        // q. On one axis, from 0 through 3 to 6 gives controls at 2 and 4.
        const PF c1(m_point.x + 2.0f / 3.0f * (q.x - m_point.x), m_point.y + 2.0f / 3.0f * (q.y - m_point.y));
        const PF c2(e.x + 2.0f / 3.0f * (q.x - e.x), e.y + 2.0f / 3.0f * (q.y - e.y));
        m_contour->addSegment(TCubicBezier<float>(m_point, c1, c2, e), false);
        // Keeps q rather than c2, since a following T reflects the quadratic control.
        m_control = q;
        m_point = e;
    }

    PathShape *m_shape;
    IntrusivePointer<Path> m_contour;
    PF m_point = PF(0.0f, 0.0f);
    PF m_start = PF(0.0f, 0.0f);
    PF m_control = PF(0.0f, 0.0f);
    bool m_lastWasCubic = false;
    bool m_lastWasQuadratic = false;
};

// Characters that neither belong to a number nor separate one are skipped
// without ending the number they sit in ("150#80" is 15080).
bool isIgnored(QChar ch)
{
    const ushort c = ch.unicode();
    if (SVGNumbers::isDigit(ch) || SVGNumbers::isSpace(ch) || c == ',' || c == '.' || c == '+' || c == '-')
        return false;
    return !ch.isLetter();
}

QString withoutIgnored(const QStringRef &d)
{
    QString kept;
    kept.reserve(d.size());
    for (const QChar ch : d)
        if (!isIgnored(ch))
            kept.append(ch);
    return kept;
}

} // namespace

IntrusivePointer<Shape> SVGReader::readPath(const QXmlStreamAttributes &attributes)
{
    UniquePointer<PathShape> shape = PathShape::create();
    PathDataBuilder builder(shape.data());
    QStringRef d = attributes.value(QLatin1String("d"));
    // Declared outside the branch because d may refer into it until the loop is done.
    QString cleaned;
    if (std::any_of(d.begin(), d.end(), isIgnored)) {
        cleaned = withoutIgnored(d);
        d = QStringRef(&cleaned);
    }
    const QChar *p = d.constData();
    const QChar *end = p + d.size();
    const double s = m_scale;
    ushort command = 0;
    // Below zero until a command letter is read, so leading numbers are dropped.
    int needed = -1;
    // Seven is the largest count argumentCount returns, for an arc. n goes back to 0 when needed
    // is reached, so v is not overrun.
    double v[7];
    int n = 0;
    while (p < end) {
        const ushort c = p->unicode();
        if (SVGNumbers::isSpace(*p) || c == ',') {
            ++p;
            continue;
        }
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            ++p;
            command = c;
            needed = argumentCount(c);
            // A new letter discards an incomplete run: in "L 5 M 1 2" the 5 is lost.
            n = 0;
            if (needed == 0)
                builder.execute(command, v);
            continue;
        }
        double x = 0.0;
        const bool flag = (command == 'A' || command == 'a') && (n == 3 || n == 4);
        if (flag && (c == '0' || c == '1')) {
            // Arc flags are single digits and need no separator ("a5 5 0 1110 10").
            x = c - '0';
            ++p;
        } else if (!SVGNumbers::readNumber(p, end, x)) {
            // readNumber leaves p in place when it fails, so this step is what keeps the loop
            // moving past a lone "-".
            ++p;
            continue;
        }
        if (needed <= 0)
            continue; // numbers after an unknown letter or a closepath are dropped
        // Arguments 2 to 4 of an arc are its rotation and two flags, not lengths, so the document
        // scale must not touch them.
        const bool unscaled = (command == 'A' || command == 'a') && n >= 2 && n <= 4;
        v[n++] = unscaled ? x : x * s;
        if (n == needed) {
            builder.execute(command, v);
            // The command stays in force, so "L 1 2 3 4" draws two lines.
            n = 0;
            // Further pairs after a moveto are linetos.
            if (command == 'M')
                command = 'L';
            else if (command == 'm')
                command = 'l';
        }
    }
    builder.finishContour();
    IntrusivePointer<Shape> result(shape);
    readCommonShape(result, attributes);
    return result;
}

} // namespace Linewright
} // namespace Oberline
