.pragma library

var Acceptable = 0;
var NotPortable = 1;
var Forbidden = 2;

// What Windows refuses in a file name; a name with any of them may not travel.
var windowsCharacters = ["/", "\u0000", "<", ">", ":", "\"", "\\", "|", "?", "*", "^"];

function forbiddenCharacters(platform) {
    if (platform === "windows")
        return windowsCharacters;
    if (platform === "osx" || platform === "macos")
        return ["/", "\u0000", ":"];
    return ["/", "\u0000"];
}

function containsAny(text, characters) {
    for (var i = 0; i < characters.length; ++i) {
        if (text.indexOf(characters[i]) >= 0)
            return true;
    }
    return false;
}

function checkFileName(name, platform) {
    if (containsAny(name, forbiddenCharacters(platform)))
        return Forbidden;
    if (containsAny(name, windowsCharacters))
        return NotPortable;
    return Acceptable;
}

var firstTokenRow = ["Project", "Sheet", "SheetWidth", "SheetHeight"];

// The second row of token buttons for an export state and type.
function secondTokenRow(exportState, exportMode) {
    var list = [];
    if (exportState === 1)
        list.push("Variation");
    if (exportState === 1 || exportState === 2)
        list.push("VariationIndex");
    list.push("SheetIndex");
    if (exportMode !== 0) {
        list.push("Item");
        list.push("ItemIndex");
    }
    return list;
}
