import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Dialogs 1.2
import Qt.labs.settings 1.0

// The menu bar of the canvas window.
MenuBar {
    id: bar
    readonly property alias fileMenu: fileMenu
    readonly property alias editMenu: editMenu
    readonly property alias viewMenu: viewMenu
    readonly property alias documentMenu: documentMenu
    readonly property alias variationsMenu: variationsMenu
    readonly property alias sheetMenu: sheetMenu
    readonly property alias itemsMenu: itemsMenu
    readonly property alias palettesMenu: palettesMenu
    readonly property alias brookholdsMenu: brookholdsMenu
    readonly property alias helpMenu: helpMenu
    property var deferred: []

    // The menus' own message box, for the outcome of their commands.
    property MessageDialog messageDialog: MessageDialog {
        objectName: "menuMessage"
        function showMessage(title, text, critical) {
            messageDialog.title = title;
            messageDialog.text = text;
            messageDialog.icon = critical ? StandardIcon.Critical : StandardIcon.Information;
            messageDialog.open();
        }
    }

    function defer(body) {
        deferred.push(body);
        deferTimer.start();
    }

    // The entries' keys as window shortcuts: the menu items' own do not
    // reach a window that lives inside a widget. An entry's key is live
    // while it and every menu above it are shown and enabled, so entries
    // that share a key in different modes never compete.
    property var registered: []
    property var shortcuts: []
    // Where "+" needs Shift, Shift with "=" is "+" as well as "Shift+=":
    // both match, and the entry that names the Shift wins the clash. Any
    // other clash stays unresolved, as Qt leaves it.
    function parts(sequence) {
        var text = String(sequence);
        var key = text.slice(-2) === "++" || text === "+" ? "+" : text.split("+").pop();
        var modifiers = text.slice(0, text.length - key.length).split("+").filter(function (part) {
            return part !== "";
        });
        var shift = modifiers.indexOf("Shift") >= 0;
        return { "key": shift && key === "=" ? "+" : key, "shift": shift,
                 "others": modifiers.filter(function (part) { return part !== "Shift"; }).sort().join("+") };
    }
    function resolveAmbiguous(shortcut) {
        if (typeof shortcut.sequence !== "string")
            return;
        var pressed = parts(shortcut.sequence);
        var shifted = [];
        var plain = 0;
        for (var i = 0; i < shortcuts.length; ++i) {
            var candidate = shortcuts[i];
            if (!candidate.enabled || typeof candidate.sequence !== "string")
                continue;
            var p = parts(candidate.sequence);
            if (p.key !== pressed.key || p.others !== pressed.others)
                continue;
            if (!p.shift)
                ++plain;
            else if (shifted.indexOf(candidate.entry) < 0)
                shifted.push(candidate.entry);
        }
        if (shifted.length === 1 && plain > 0)
            shifted[0].trigger();
    }
    function registerShortcut(entry, chain) {
        if (registered.indexOf(entry) >= 0)
            return;
        registered.push(entry);
        var keys = [entry.shortcut];
        if (entry.alternativeShortcut !== undefined)
            keys.push(entry.alternativeShortcut);
        for (var i = 0; i < keys.length; ++i) {
            if (keys[i] === undefined || keys[i] === "" || keys[i] === null)
                continue;
            shortcuts.push(shortcutComponent.createObject(mainWindow, { "sequence": keys[i], "entry": entry,
                                                                         "chain": chain }));
        }
    }
    function registerMenu(menu, chain) {
        var inner = chain.concat([menu]);
        for (var i = 0; i < menu.items.length; ++i) {
            var item = menu.items[i];
            if (item.type === MenuItemType.Menu)
                registerMenu(item, inner);
            else if (item.type === MenuItemType.Item)
                registerShortcut(item, inner);
        }
    }
    Component.onCompleted: {
        for (var i = 0; i < menus.length; ++i)
            registerMenu(menus[i], []);
        if (WindowController && WindowController.logsMenusAndFocus)
            listingComponent.createObject(bar, { "bar": bar });
    }
    property Component listingComponent: Component { MenuListing { } }
    property Component shortcutComponent: Component {
        Shortcut {
            property var entry: null
            property var chain: []
            context: Qt.WindowShortcut
            enabled: {
                if (!entry || !entry.enabled || !entry.visible)
                    return false;
                // The embedded 3D editor's own shortcuts take its keys.
                if (WindowController && WindowController.slxEditorFocused)
                    return false;
                for (var i = 0; i < chain.length; ++i) {
                    if (!chain[i].enabled || !chain[i].visible)
                        return false;
                }
                return true;
            }
            onActivated: entry.trigger()
            onActivatedAmbiguously: bar.resolveAmbiguous(this)
        }
    }

    property Timer deferTimer: Timer {
        interval: 1
        onTriggered: {
            var pending = bar.deferred;
            bar.deferred = [];
            for (var i = 0; i < pending.length; ++i)
                pending[i]();
        }
    }

    FileMenu { id: fileMenu }
    EditMenu { id: editMenu }
    ViewMenu { id: viewMenu }
    DocumentMenu { id: documentMenu }
    VariationsMenu { id: variationsMenu }
    SheetMenu { id: sheetMenu }
    ItemsMenu { id: itemsMenu }
    PalettesMenu { id: palettesMenu }
    BrookholdsMenu { id: brookholdsMenu }
    HelpMenu { id: helpMenu }
}
