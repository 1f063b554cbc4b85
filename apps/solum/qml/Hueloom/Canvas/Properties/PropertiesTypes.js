.pragma library

// Tab kinds of the properties panels.
var Unknown = 0;
var Advanced = 1;
var Anchors = 2;
var ContactSheet = 3;
var SlxLights = 4;
var SlxMetadata = 5;
var SlxPart = 6;
var SlxTexture = 7;
var Group = 8;
var Palette = 9;
var Sheet = 10;
var Source = 11;
var Table = 12;
var Text = 13;
var TextDynamic = 14;

// Untranslated titles; the tab bar translates them.
var titles = {};
titles[Advanced] = "Display";
titles[Anchors] = "Anchors";
titles[ContactSheet] = "Contact Sheet";
titles[SlxLights] = "Lighting";
titles[SlxMetadata] = "Meta";
titles[SlxTexture] = "Part";
titles[Group] = "Group";
titles[Palette] = "Palette";
titles[Sheet] = "Display";
titles[Source] = "Variants";
titles[Table] = "Table";
titles[Text] = "Text";
titles[TextDynamic] = "Dynamic";

function title(kind) {
    return titles.hasOwnProperty(kind) ? titles[kind] : "";
}
