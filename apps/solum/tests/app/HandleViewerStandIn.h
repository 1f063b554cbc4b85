#pragma once

// The canvas viewer as the transform handles see it, for tests that load the
// handles in QML over a real project.
#include <QByteArray>
#include <QVariant>

class QObject;

namespace HandleViewer {

// What the stand-in imports besides QtQuick, its windows and Hueloom.
QByteArray imports();

// An Item named "viewer" that fills its window, with a camera that halves and
// shifts (canvas (x, y) is viewer (20 + x / 2, 10 + y / 2)), the undo stack
// and sheet the test sets, a drop area that hands picks to the selection's
// handle and the overlay its painters draw on ("overlay"). start() makes the
// items manager and the handle manager and then emits started(). `members`
// are the test's own properties, handlers and functions, written inside the
// item: they see canvasViewer, overlay, itemsManager and handles.
QByteArray standIn(const QByteArray &members);

// Sets the undo stack and the sheet, then starts the handles.
void start(QObject *viewer, QObject *undoStack, QObject *sheet);

// Calls one of the viewer's functions, with one argument or none; a call
// that does not go through fails the test.
QVariant call(QObject *viewer, const char *method, const QVariant &argument = {});

} // namespace HandleViewer
