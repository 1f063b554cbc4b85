#pragma once

// What the 3D module's tests share to make project files the way the model
// writes them, and to render them.

#include "model/slx/Project.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace SlxTest {

// The renderer's singletons, made once for the process.
void ensureRenderSingletons();

// A PNG file of the image, as the project's passes are stored.
QByteArray pngBytes(const QImage &image);

// A path as a Python string literal.
QString quoted(const QString &path);

// A new, empty project file at path, opened; null (with a test failure)
// when it cannot be made.
Hueloom::Solum::ProjectSP createProjectFile(const QString &path);

// Gives the project its one view "front", showing the one frame.
void setFrontView(Hueloom::Solum::Project &project, int frame);

// Writes the project's and the assets' XML into its file; false (with a
// test failure) when the file refused them.
bool writeProjectXml(Hueloom::Solum::Project &project);

} // namespace SlxTest
