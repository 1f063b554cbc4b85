"""The sample sheet in many colour variations, for the export benchmark.

    many_variations.py SCRIPTS build FOLDER COUNT      builds the sample in FOLDER with COUNT variations
    many_variations.py SCRIPTS export PROJECT OUTPUT   exports every variation of its sheet in one call

SCRIPTS is the folder of the sample script, whose sheet and items are used as they are; only the palettes
differ. The export prints one line: "call <wall seconds> <CPU seconds of the process> <files>", the times of
the export call alone (the CPU time counts every thread, the rasteriser's too).
"""
import colorsys
import os
import sys
import time


def palettes(count):
    """COUNT palettes of four colours each, hues spread round the circle."""
    result = []
    for k in range(count):
        hue = k / count
        colours = []
        for lightness, saturation in ((0.5, 0.65), (0.82, 0.35), (0.94, 0.3), (0.28, 0.55)):
            r, g, b = colorsys.hls_to_rgb(hue, lightness, saturation)
            colours.append("#%02x%02x%02x" % (round(r * 255), round(g * 255), round(b * 255)))
        result.append(("Hue%02d" % (k + 1), colours))
    return result


def main(arguments):
    sys.path.insert(0, arguments[0])
    import sample_main_job as job
    import hueloom.canvas as canvas
    import hueloom.brookhold as brookhold

    if arguments[1] == "build":
        job.SAMPLE_PALETTES = palettes(int(arguments[3]))
        os.makedirs(arguments[2], exist_ok=True)
        job.build_sample(arguments[2])
        return 0
    project_file, project, directory = job.open_project(arguments[2])
    output = arguments[3]
    os.makedirs(output, exist_ok=True)
    document = brookhold.ResourceHandle(directory.stringIdentifier + "/Documents/Sample.hdm").finalAsset
    sheet = document.sheets[0]
    variations = sheet.variations
    exporter = canvas.Exporter()
    wall, cpu = time.perf_counter(), time.process_time()
    error = exporter.call("exportVariationsFlat", variations, float(document.dpi), output,
                          "{Document}_{Sheet}_{Variation}", "png", 90)
    wall, cpu = time.perf_counter() - wall, time.process_time() - cpu
    if error:
        print("Export failed: " + " ".join(error.split()), file=sys.stderr)
        return 1
    print("call %.6f %.6f %d" % (wall, cpu, len(os.listdir(output))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
