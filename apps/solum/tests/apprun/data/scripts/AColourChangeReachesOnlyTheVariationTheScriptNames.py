import sys
import hueloom, hueloom.canvas as canvas, hueloom.brookhold as brookhold
def colours(sheet):
    out = []
    for v in [sheet.workingVariation] + list(sheet.variations):
        s = v.call('getEffectiveSwatch', sheet, 0)
        out.append('%s=%s' % (v.name, s.color.rgba if s else None))
    print(' '.join(out))
def swatch(*rgb):
    s = hueloom.Swatch()
    s.color = hueloom.Color(*rgb)
    return s
