.pragma library

var hints = [];
var lastHintIndex = 0;

function loadHintsFromFile() {
    var request = new XMLHttpRequest();
    request.onreadystatechange = function () {
        if (request.readyState === XMLHttpRequest.DONE && request.responseText.length > 0)
            hints = request.responseText.split("\n");
    };
    request.open("GET", Qt.resolvedUrl("BackgroundHints.txt"));
    request.send();
}

function getNextHint(prefix) {
    if (hints.length === 0)
        return "";
    var index = lastHintIndex;
    // Needs two hints at least, which the file always has.
    while (index === lastHintIndex && hints.length > 1)
        index = Math.floor(Math.random() * hints.length);
    lastHintIndex = index;
    var hint = hints[index];
    if (Qt.platform.os === "osx")
        hint = hint.replace("Ctrl", "\u2318").replace("ctrl", "\u2318");
    hint = hint.replace(/<b>/g, "<font color=\"#84C3FB\"><b>").replace(/<\/b>/g, "</b></font>");
    return (prefix === undefined ? "" : prefix) + hint;
}

// Takes a hint's font down a pixel at a time, to the smallest size given,
// until its text fits its height: a long hint in a small window stays whole
// instead of spilling over the bars around it.
function shrinkToFit(text, smallestPixelSize) {
    while (text.contentHeight > text.height && text.fittedPixelSize > smallestPixelSize)
        text.fittedPixelSize = text.fittedPixelSize - 1;
}
