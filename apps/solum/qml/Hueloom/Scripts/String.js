.pragma library

String.floatFromLocalString = function (value, decimals) {
    return Number(value).toLocaleString(Qt.locale(), "f", decimals);
};

// Built-ins such as endsWith are frozen by the engine and already behave the same.
function define(name, fn) {
    if (String.prototype[name] !== undefined)
        return;
    Object.defineProperty(String.prototype, name, { value: fn, writable: true, configurable: true, enumerable: false });
}

define("endsWith", function (suffix) {
    return this.length >= suffix.length && this.substring(this.length - suffix.length) === String(suffix);
});

define("contains", function (other) {
    return this.indexOf(other) !== -1;
});

define("toFloatLocal", function (suffix) {
    var text = String(this);
    if (suffix !== undefined && suffix.length > 0 && text.endsWith(suffix))
        text = text.substring(0, text.length - suffix.length);
    try {
        return Number.fromLocaleString(Qt.locale(), text);
    } catch (e) {
        return NaN;
    }
});
