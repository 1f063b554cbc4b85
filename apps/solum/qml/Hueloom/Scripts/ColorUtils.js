.pragma library
.import Hueloom 2.0 as Hueloom

var kZeroToOneFloatExp = "(1|(1[.,]0?)|(0[.,]?)|(0?[.,][0-9]{1,10}))";
var kOneFloatExp = new RegExp("^" + kZeroToOneFloatExp + "$", "i");
var kThreeFloatsExp = new RegExp("^" + kZeroToOneFloatExp + "\\s" + kZeroToOneFloatExp + "\\s" + kZeroToOneFloatExp + "$",
                                 "i");

// Rounded up, not to nearest: 0.5 gives "80".
function componentToHex(c) {
    var hex = Math.ceil(c * 255).toString(16);
    return hex.length === 1 ? "0" + hex : hex;
}

function RGBtoHEX(r, g, b) {
    return "#" + componentToHex(r) + componentToHex(g) + componentToHex(b);
}

// Three digits double each digit ("03F" is "0033FF").
function HEXtoRGB(hex) {
    var text = String(hex);
    var short = /^#?([0-9a-f])([0-9a-f])([0-9a-f])$/i.exec(text);
    if (short)
        text = short[1] + short[1] + short[2] + short[2] + short[3] + short[3];
    var result = /^#?([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(text);
    if (!result)
        return null;
    return { r: parseInt(result[1], 16) / 255, g: parseInt(result[2], 16) / 255, b: parseInt(result[3], 16) / 255 };
}

function RGBtoHSV(r, g, b) {
    var v = Math.max(r, g, b);
    var diff = v - Math.min(r, g, b);
    var h = 0;
    var s = 0;
    if (diff !== 0) {
        s = diff / v;
        var component = function (x) {
            return (v - x) / 6 / diff + 1 / 2;
        };
        var R = component(r);
        var G = component(g);
        var B = component(b);
        if (r === v)
            h = B - G;
        else if (g === v)
            h = 1 / 3 + R - B;
        else
            h = 2 / 3 + G - R;
        if (h < 0)
            h += 1;
        if (h > 1)
            h -= 1;
    }
    return { h: h, s: s, v: v };
}

function HSVtoHEX(h, s, v) {
    var c = Qt.hsva(h, s, v, 1);
    return RGBtoHEX(c.r, c.g, c.b);
}

function CMYKtoRGB(c, m, y, k) {
    return { r: (1 - c) * (1 - k), g: (1 - m) * (1 - k), b: (1 - y) * (1 - k) };
}

function RGBtoCMYK(r, g, b) {
    var v = Math.max(r, g, b);
    var k = 1 - v;
    if (v > 0)
        return { c: 1 - r / v, m: 1 - g / v, y: 1 - b / v, k: k };
    return { c: 0, m: 0, y: 0, k: k };
}

function clampComponent(value) {
    return Math.min(255, Math.max(0, value)) / 255;
}

function kelvinToRGB(kelvin) {
    var t = kelvin / 100;
    var red, green, blue;
    if (t <= 66) {
        red = 255;
        green = 99.4708025861 * Math.log(t) - 161.1195681661;
        blue = t <= 19 ? 0 : 138.5177312231 * Math.log(t - 10) - 305.0447927307;
    } else {
        red = 329.698727446 * Math.pow(t - 60, -0.1332047592);
        green = 288.1221695283 * Math.pow(t - 60, -0.0755148492);
        blue = 255;
    }
    return { r: clampComponent(red), g: clampComponent(green), b: clampComponent(blue) };
}

function kelvinToHEX(kelvin) {
    var rgb = kelvinToRGB(kelvin);
    return RGBtoHEX(rgb.r, rgb.g, rgb.b);
}

function getGradientColorAtValue(first, second, value) {
    var a = HEXtoRGB(first);
    var b = HEXtoRGB(second);
    return RGBtoHEX(a.r + value * (b.r - a.r), a.g + value * (b.g - a.g), a.b + value * (b.b - a.b));
}

// A label over a swatch: near black on light colours, white on dark ones.
function returnLabelColorFromRGB(rgb) {
    var linear = Hueloom.HueloomHelper.linearColorFromSRgb(Qt.rgba(rgb.r, rgb.g, rgb.b, 1));
    var luminance = 0.2126 * linear.r + 0.7152 * linear.g + 0.0722 * linear.b;
    return luminance > 0.179 ? "#050505" : "#FFFFFF";
}

function isValidHex(text) {
    return /^#?([0-9a-f]{1,3}|[0-9a-f]{6})$/i.test(text);
}

function isValidKelvin(text) {
    return /^[0-9]{3,6}k$/i.test(text);
}

function rgbNumbers(text) {
    var one = /^([0-9]{1,3})\s$/.exec(text);
    if (one)
        return [Number(one[1])];
    var three = /^([0-9]{1,3})\s([0-9]{1,3})\s([0-9]{1,3})$/.exec(text);
    if (three)
        return [Number(three[1]), Number(three[2]), Number(three[3])];
    return null;
}

function isValidRGB(text) {
    var numbers = rgbNumbers(text);
    if (!numbers)
        return false;
    for (var i = 0; i < numbers.length; ++i) {
        if (numbers[i] < 0 || numbers[i] > 255)
            return false;
    }
    return true;
}

function isValidFloat(text) {
    return kOneFloatExp.test(text) || kThreeFloatsExp.test(text);
}

function isValidColorValue(text) {
    if (isValidHex(text))
        return "hex";
    if (isValidKelvin(text))
        return "kelvin";
    if (isValidRGB(text))
        return "rgb";
    if (isValidFloat(text))
        return "float";
    if (text === "credits")
        return "credits";
    return null;
}

// Unlike HEXtoRGB, three digits repeat as a group ("#03F" is "#03F03F").
function expandSearchStringToHexString(text) {
    var hex = String(text);
    if (hex.charAt(0) !== "#")
        hex = "#" + hex;
    var digits = hex.substring(1);
    if (digits.length === 1)
        return "#" + returnRepeatedString(digits, 6);
    if (digits.length === 2)
        return "#" + returnRepeatedString(digits, 3);
    if (digits.length === 3)
        return "#" + returnRepeatedString(digits, 2);
    return hex;
}

function expandSearchStringToRGBString(text) {
    var numbers = rgbNumbers(text);
    if (!numbers)
        return undefined;
    if (numbers.length === 1)
        return "rgb(" + numbers[0] + " " + numbers[0] + " " + numbers[0] + ")";
    return "rgb(" + text + ")";
}

function expandSearchStringToFloatString(text) {
    if (kOneFloatExp.test(text))
        return "(" + text + " " + text + " " + text + ")";
    if (kThreeFloatsExp.test(text))
        return "(" + text + ")";
    return undefined;
}

function returnColorString(text) {
    switch (isValidColorValue(text)) {
    case "hex":
        return expandSearchStringToHexString(text);
    case "kelvin":
        return text;
    case "rgb":
        return expandSearchStringToRGBString(text);
    case "float":
        return expandSearchStringToFloatString(text);
    case "credits":
        return "Easter Egg!";
    default:
        return text;
    }
}

function parseFloatComponent(text) {
    return Number(String(text).replace(",", "."));
}

function returnHexColorFromSearchString(text) {
    switch (isValidColorValue(text)) {
    case "hex":
        return expandSearchStringToHexString(text);
    case "kelvin":
        return "red";
    case "rgb": {
        var numbers = rgbNumbers(text);
        if (numbers.length === 1)
            return RGBtoHEX(numbers[0] / 255, numbers[0] / 255, numbers[0] / 255);
        return RGBtoHEX(numbers[0] / 255, numbers[1] / 255, numbers[2] / 255);
    }
    case "float": {
        var parts = String(text).split(/\s/);
        if (parts.length === 1) {
            var f = parseFloatComponent(parts[0]);
            return RGBtoHEX(f, f, f);
        }
        return RGBtoHEX(parseFloatComponent(parts[0]), parseFloatComponent(parts[1]), parseFloatComponent(parts[2]));
    }
    case "credits":
        return "yellow";
    default:
        return "white";
    }
}

function returnErrorText(text) {
    var kind = isValidColorValue(text);
    if (kind !== null && kind !== "credits")
        return qsTr("Hit enter or double-click<br>here to add me!");
    var allDigits = /^[0-9]+$/.test(text);
    if (text === "#")
        return qsTr("...go on...");
    if (text === "(")
        return qsTr("Pretty much 50/50 at this point...");
    if (text === "credits")
        return qsTr("Made with care by the Hueloom team. Thank you!");
    if (allDigits && text.length > 10)
        return qsTr("My eyes! The goggles do nothing!");
    if (allDigits && text.length < 6)
        return qsTr("Blue? Is it blue? It's blue, right?");
    if (allDigits)
        return qsTr("Umm.....");
    if (text.length <= 12)
        return qsTr("Ummmmmm.....");
    if (text.length <= 15)
        return qsTr("Long day, huh...");
    return qsTr("So. That was...fun.");
}

function padLeft(padding, value) {
    var text = padding + value;
    return text.substring(text.length - padding.length);
}

function returnRepeatedString(text, count) {
    var result = "";
    for (var i = 0; i < count; ++i)
        result += text;
    return result;
}

function tooltipForColor(color) {
    var line = function (label, component) {
        return label + padLeft("   ", Math.round(component * 255)) + " " + component.toFixed(2);
    };
    return String(color) + "<pre>" + [line("R: ", color.r), line("G: ", color.g), line("B: ", color.b)].join("\n")
        + "</pre>";
}

function tooltipForSwatch(swatch) {
    if (!swatch)
        return qsTr("No swatch");
    var owner = swatch.owningResource;
    var name = owner ? owner.name : swatch.name;
    return name + " " + tooltipForColor(Hueloom.HueloomHelper.linearColorToDisplayColor(swatch.color));
}
