.pragma library

// Element equality: the element's own equals, else the array's
// elementsEqual, else identity. Elements are anything a caller keeps in an
// array: plain JS values, arrays, objects and value types with an equals.
function hasOwnEquals(a) {
    return a !== null && a !== undefined && typeof a.equals === "function"; // duck-typed: any element
}

function elementsAreEqual(array, a, b) {
    if (hasOwnEquals(a))
        return a.equals(b);
    if (array.elementsEqual !== undefined)
        return array.elementsEqual(a, b);
    return a === b;
}

function define(name, fn) {
    if (Array.prototype[name] !== undefined && !Object.getOwnPropertyDescriptor(Array.prototype, name).configurable)
        return;
    Object.defineProperty(Array.prototype, name, { value: fn, writable: true, configurable: true, enumerable: false });
}

define("indexOfExt", function (obj) {
    for (var i = this.length - 1; i >= 0; --i) {
        if (elementsAreEqual(this, this[i], obj))
            return i;
    }
    return -1;
});

define("contains", function (obj) {
    return this.indexOfExt(obj) >= 0;
});

define("pushUnique", function (obj) {
    if (this.indexOf(obj) >= 0)
        return false;
    this.push(obj);
    return true;
});

define("equals", function (array) {
    if (!Array.isArray(array) || array.length !== this.length)
        return false;
    for (var i = 0; i < this.length; ++i) {
        var a = this[i];
        if (hasOwnEquals(a)) {
            if (!a.equals(array[i]))
                return false;
        } else if (a !== array[i]) {
            return false;
        }
    }
    return true;
});

define("clone", function () {
    var copy = this.slice();
    if (this.elementsEqual !== undefined)
        copy.elementsEqual = this.elementsEqual;
    return copy;
});

define("intersected", function (array) {
    var result = [];
    for (var i = 0; i < this.length; ++i) {
        if (array.contains(this[i]))
            result.push(this[i]);
    }
    return result;
});

define("united", function (array) {
    var result = this.clone();
    for (var i = 0; i < array.length; ++i) {
        if (!result.contains(array[i]))
            result.push(array[i]);
    }
    return result;
});

define("subtracted", function (array) {
    var result = [];
    for (var i = 0; i < this.length; ++i) {
        if (!array.contains(this[i]))
            result.push(this[i]);
    }
    return result;
});

define("getUnique", function () {
    var self = this;
    return this.filter(function (elem, index) {
        return self.indexOf(elem) === index;
    });
});

define("removeAnyOf", function (array) {
    for (var i = 0; i < array.length; ++i) {
        var index;
        while ((index = this.indexOf(array[i])) >= 0)
            this.splice(index, 1);
    }
});

define("removeOne", function (elem) {
    var index = this.indexOf(elem);
    if (index < 0)
        return false;
    this.splice(index, 1);
    return true;
});

define("findIndexByKeyAndValue", function (key, value) {
    for (var i = 0; i < this.length; ++i) {
        if (this[i] !== null && this[i] !== undefined && this[i][key] == value)
            return i;
    }
    return -1;
});
