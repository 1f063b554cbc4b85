.pragma library
.import "Array.js" as ArrayExtensions

// One per window: the popovers opened in it and their stacking.
function PopoverManager() {
    this.popovers = [];
}

PopoverManager.prototype.storePopover = function (p) {
    p.z = 100 + this.popovers.length;
    this.popovers.push(p);
    this.bringPopoverToFront(p);
};

PopoverManager.prototype.forgetPopover = function (p) {
    this.popovers.removeOne(p);
};

PopoverManager.prototype.bringPopoverToFront = function (p) {
    if (p.docked)
        return;
    var highest = p.z;
    for (var i = 0; i < this.popovers.length; ++i) {
        var other = this.popovers[i];
        if (other === p)
            continue;
        highest = Math.max(highest, other.z);
        if (other.z >= p.z)
            other.z -= 1;
    }
    p.z = highest;
};

PopoverManager.prototype.bringPopoverToBack = function (p) {
    if (p.docked)
        return;
    var lowest = p.z;
    for (var i = 0; i < this.popovers.length; ++i) {
        var other = this.popovers[i];
        if (other === p)
            continue;
        lowest = Math.min(lowest, other.z);
        if (other.z <= p.z)
            other.z += 1;
    }
    p.z = lowest;
};

PopoverManager.prototype.hideAll = function () {
    for (var i = 0; i < this.popovers.length; ++i)
        this.popovers[i].visible = false;
};

PopoverManager.prototype.hideUnpinned = function () {
    for (var i = 0; i < this.popovers.length; ++i) {
        if (!this.popovers[i].pinned)
            this.popovers[i].visible = false;
    }
};

PopoverManager.prototype.restorePinned = function () {
    for (var i = 0; i < this.popovers.length; ++i) {
        if (this.popovers[i].pinned)
            this.popovers[i].visible = true;
    }
};
