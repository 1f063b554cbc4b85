.pragma library

var spacer = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";
var command = Qt.platform.os === "osx" ? "\u2318" : "Ctrl+";

function join(entries) {
    return entries.join(spacer);
}

var defaultStatusBarText = join(["<b>" + command + "N</b> : New Project", "<b>P</b> : Place Tool",
                                 "<b>T</b> : Text Tool", "<b>I</b> : Insert Item",
                                 "<b>" + command + "'</b> : Source Browser"]);
var placeModeText = join(["<b>Click+Drag</b> : Draw Bounding Box & Insert Item", "<b>Esc</b> : Drop Tool"]);
var textPlaceModeText = join(["<b>Click</b> : Add Text Item at Click Position", "<b>Click+Drag</b> : Add Text Box",
                              "<b>Esc</b> : Drop Tool"]);
var colorPickerSearchStatusText = join(["<b>Double-click</b> : Add Current Color to the Active Palette",
                                        "<b>Click+Drag to Item/Swatch</b> : Update Color of Item/Swatch",
                                        "<b>Shift+Click+Drag to Item</b> : Add Color to Item"]);
var colorPickerSlidersStatusText = colorPickerSearchStatusText;
var colorPickerSwatchesStatusText = colorPickerSearchStatusText;
var editableSwatchesStatusText = join(["<b>Double-click</b> : Rename swatch",
                                       "<b>Click+Drag to Item</b> : Update Color of Item"]);
var itemHoverStatusText = join(["<b>Click+Drag</b> : Move Item", "<b>Hold Shift</b> : Disable Snapping"]);
// The 3D project editor's own keys while it takes the canvas area.
var slxEditModeText = join(["<b>" + command + "1</b> : Looks", "<b>" + command + "3</b> : Lights",
                            "<b>" + command + "5</b> : Filters", "<b>" + command + "=</b> : Create Look",
                            "<b>" + command + "R</b> : Render", "<b>" + command + "W</b> : Exit Edit Mode"]);
