import QtQuick 2.5
import QtQuick.Controls 1.4
import QtQuick.Window 2.12

// Made only when the journeys ask for it by their environment: logs where
// the menu bar's titles are and, each time a menu opens, what it holds, so
// that a journey finds an entry by the text a person reads. A context menu
// is listed by giving it in menus, without a bar; its path starts empty.
QtObject {
    id: listing
    objectName: "menuListing"
    property var bar: null
    property var menus: []
    property int opened: 0

    function plain(text) {
        return String(text).replace(/&(.)/g, "$1");
    }
    function entries(menu) {
        var list = [];
        for (var i = 0; i < menu.items.length; ++i) {
            var item = menu.items[i];
            var separator = item.type === MenuItemType.Separator;
            var submenu = item.type === MenuItemType.Menu;
            list.push({ "text": separator ? "" : plain(submenu ? item.title : item.text),
                        "kind": separator ? "separator" : submenu ? "menu" : "item",
                        "visible": !!item.visible, "enabled": !separator && !!item.enabled });
        }
        return list;
    }
    function titles() {
        var list = [];
        for (var i = 0; i < bar.menus.length; ++i) {
            var menu = bar.menus[i];
            var title = menu.__visualItem;
            if (!title || !title.visible || title.width <= 0)
                continue;
            var corner = title.mapToItem(null, 0, 0);
            list.push({ "title": plain(menu.title), "enabled": !!menu.enabled, "x": Math.round(corner.x),
                        "y": Math.round(corner.y), "width": Math.round(title.width),
                        "height": Math.round(title.height) });
        }
        return JSON.stringify(list);
    }
    property string loggedTitles: ""
    function logTitles() {
        var now = titles();
        if (now === loggedTitles)
            return;
        loggedTitles = now;
        console.log("Menu bar titles: " + now);
    }
    // A menu that shows or hides moves the titles after it.
    property var watchedTitles: []
    function watchTitles() {
        var all = true;
        for (var i = 0; i < bar.menus.length; ++i) {
            var menu = bar.menus[i];
            if (!menu.__visualItem)
                all = false;
            else if (watchedTitles.indexOf(menu) < 0) {
                watchedTitles.push(menu);
                watchTitle(menu);
            }
        }
        return all;
    }
    // The bar's titles are made once the bar is laid out in the window.
    property Timer untilTitlesMade: Timer {
        interval: 100
        repeat: true
        onTriggered: {
            if (listing.watchTitles())
                stop();
            listing.logTitles();
        }
    }
    function watchTitle(menu) {
        var title = menu.__visualItem;
        // Nothing to log for a window on its way out.
        var later = function () {
            if (listing)
                Qt.callLater(listing.logTitles);
        };
        title.xChanged.connect(later);
        title.yChanged.connect(later);
        title.widthChanged.connect(later);
        title.visibleChanged.connect(later);
    }

    function logOpened(menu, path, entries) {
        var content = menu.__contentItem;
        var popup = content ? content.Window.window : null;
        // A submenu gets its size, and its side when the screen is short of
        // room, a little after it shows.
        if (popup && popup.height <= 1) {
            var sized = function () {
                popup.heightChanged.disconnect(sized);
                if (listing)
                    Qt.callLater(listing.logOpened, menu, path, entries);
            };
            popup.heightChanged.connect(sized);
            return;
        }
        var geometry = popup ? Qt.rect(popup.x, popup.y, popup.width, popup.height) : menu.__popupGeometry;
        console.log("Menu opened: " + JSON.stringify({
            "serial": ++opened, "path": path,
            "geometry": [geometry.x, geometry.y, geometry.width, geometry.height],
            "entries": entries }));
    }
    function watch(menu, path) {
        menu.popupVisibleChanged.connect(function () {
            if (!listing || !menu.__popupVisible)
                return;
            var entries = listing.entries(menu);
            // The popup has its place on the screen once it is laid out.
            Qt.callLater(function () {
                if (listing)
                    listing.logOpened(menu, path, entries);
            });
        });
        for (var i = 0; i < menu.items.length; ++i) {
            var item = menu.items[i];
            if (item.type === MenuItemType.Menu)
                watch(item, path.concat([plain(item.title)]));
        }
    }
    Component.onCompleted: {
        for (var m = 0; m < menus.length; ++m)
            watch(menus[m], []);
        if (!bar)
            return;
        for (var i = 0; i < bar.menus.length; ++i)
            watch(bar.menus[i], [plain(bar.menus[i].title)]);
        if (!watchTitles())
            untilTitlesMade.start();
        logTitles();
    }
}
