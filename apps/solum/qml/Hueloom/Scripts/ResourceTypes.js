.pragma library
.import Hueloom.Brookhold 2.0 as Brookhold

function typeOf(id) {
    return Brookhold.BrookholdHelper.getResourceTypeIntById(qsTr(id));
}

var Unknown = 0;
var Repository = typeOf("repository");
var Directory = typeOf("directory");
var Link = typeOf("link");
var CanvasDocument = typeOf("document");
var CanvasProject = typeOf("project");
var Collection = typeOf("collection");
var SlxLook = typeOf("slxLook");
var SlxProject = typeOf("slx");
var Font = typeOf("font");
var Image = typeOf("image");
var Palette = typeOf("palette");
var RuleSet = typeOf("ruleset");
var Swatch = typeOf("swatch");
var Table = typeOf("table");
var Text = typeOf("text");
var CanvasTypes = [SlxProject, Image, Table, Text];
