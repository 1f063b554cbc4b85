.pragma library

var presets = ["Film/TV", "Mobile", "Custom"];
var sizes = {
    "Film/TV": [{ name: "720p", width: 1280, height: 720 }, { name: "1080p", width: 1920, height: 1080 },
                { name: "2k", width: 2048, height: 1556 }, { name: "4k", width: 4096, height: 3112 },
                { name: "8k", width: 8192, height: 6224 }],
    "Mobile": [{ name: "iPhone 4/4S", width: 640, height: 960 }, { name: "iPhone 5/5S", width: 640, height: 1136 },
               { name: "iPhone 6", width: 750, height: 1334 }, { name: "iPhone 6 Plus", width: 1242, height: 2208 },
               { name: "iPad", width: 1536, height: 2048 }, { name: "iPad Mini Non-Retina", width: 768, height: 1024 }],
    "Custom": []
};
var lengthUnits = ["Pixels", "Millimeters", "Centimeters", "Inches"];
var resolutionUnits = ["Pixels/CM", "Pixels/Inch"];

// A length in the given unit as pixels at the resolution (pixels per inch).
function toPixels(value, unit, ppi) {
    switch (unit) {
    case 1: return value * ppi / 25.4;
    case 2: return value * ppi / 2.54;
    case 3: return value * ppi;
    default: return value;
    }
}

// The resolution field in pixels per inch.
function toPixelsPerInch(value, unit) {
    return unit === 0 ? value * 2.54 : value;
}
