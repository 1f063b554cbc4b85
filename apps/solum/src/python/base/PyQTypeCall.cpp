#include "python/base/PyQType.h"
#include "python/base/PyQTypeInternal.h"

#include "model/base/Object.h"
#include "model/base/ObjectMutex.h"
#include "model/base/RefCountedObject.h"
#include "python/base/PyVariant.h"
#include "python/base/PythonEmbedding.h"
#include "python/base/ScriptCallListener.h"
#include "renderer/canvas/obexporter.h"

#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <memory>

#include <cmath>
#include <cstring>
#include <limits>

namespace Hueloom {
namespace Python {

using namespace BoundType;

namespace {

// Whether the class named `valueClass` is `parameterClass` or derives from it.
bool classAccepts(QByteArray parameterClass, QByteArray valueClass)
{
    while (parameterClass.endsWith('*') && valueClass.endsWith('*')) {
        parameterClass.chop(1);
        valueClass.chop(1);
    }
    if (parameterClass.startsWith("const ") && !valueClass.startsWith("const "))
        parameterClass.remove(0, 6);
    const QMetaObject *parameterMeta = RegisteredMetaObject(parameterClass);
    const QMetaObject *valueMeta = RegisteredMetaObject(valueClass);
    if (!parameterMeta)
        return false;
    for (const QMetaObject *meta = valueMeta; meta; meta = meta->superClass()) {
        if (meta == parameterMeta)
            return true;
    }
    return false;
}

// Whether the tags of a method (words apart) carry the own-lock mark.
bool taggedOwnLockOnly(const char *tags)
{
    static const QByteArray mark("HUELOOM_OWN_LOCK_ONLY");
    const QByteArray text = QByteArray::fromRawData(tags, int(std::strlen(tags)));
    for (const QByteArray &word : text.split(' '))
        if (word == mark)
            return true;
    return false;
}

// The pending OverflowError of a call's argument again, naming the method
// and the argument.
PyObject *outOfRange(const char *className, const char *name, int argument)
{
    PyObject *type = nullptr;
    PyObject *value = nullptr;
    PyObject *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    PyErr_Format(PyExc_OverflowError, "%s::%s argument %d: %S", className, name, argument, value ? value : Py_None);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    return nullptr;
}

const int kMaxArguments = 10;

// What a call needs of the chosen method, worked out once.
struct MethodInfo
{
    QMetaMethod method;
    int methodIndex = -1;
    int parameterCount = 0;
    QByteArray declared[kMaxArguments]; // as the meta-object gives it, with any "&"
    QByteArray typeName[kMaxArguments]; // without "&", with any "const "
    QByteArray bareName[kMaxArguments]; // without "&" and "const "
    int typeId[kMaxArguments] = {};
    // For a pointer to a bound class: that class, whose wrappers are taken
    // straight instead of through every bound type's converter.
    const QMetaObject *boundClass[kMaxArguments] = {};
    bool out[kMaxArguments] = {};
    QList<int> outParameters;
    QByteArray returnType;
    int returnId = 0;
    bool hasReturn = false;
    // Whether a default value of the return type can be made under its name.
    bool returnConstructible = false;
    // The declaring class's own dispatcher and the method's index there: a
    // call goes straight to it instead of down every class's qt_metacall.
    // Null for a class whose meta-object is made at run time.
    decltype(QMetaObject::d.static_metacall) dispatcher = nullptr;
    int localIndex = -1;
    // A method of a model class marked HUELOOM_OWN_LOCK_ONLY.
    bool ownLockOnly = false;
    // The index of a last parameter that is a progress listener, -1 for none.
    int listenerSlot = -1;
    // One of the exporter's exportVariations methods, whose arguments are
    // checked against their ranges.
    bool exportCall = false;
    // For a method without a listener, its form with one, which a call goes
    // through; looked for at the first call, as most methods have none.
    mutable const MethodInfo *withListener = nullptr;
    mutable bool withListenerLooked = false;
};

MethodInfo *describe(const QMetaObject *meta, const QMetaMethod &method)
{
    auto *info = new MethodInfo();
    info->method = method;
    info->methodIndex = method.methodIndex();
    const QMetaObject *declaring = method.enclosingMetaObject();
    if (meta->d.static_metacall && declaring && declaring->d.static_metacall) {
        info->dispatcher = declaring->d.static_metacall;
        info->localIndex = info->methodIndex - declaring->methodOffset();
    }
    info->ownLockOnly = meta->inherits(&Object::staticMetaObject) && taggedOwnLockOnly(method.tag());
    info->parameterCount = method.parameterCount();
    const QList<QByteArray> parameterTypes = method.parameterTypes();
    for (int i = 0; i < info->parameterCount && i < kMaxArguments; ++i) {
        QByteArray typeName = parameterTypes.at(i);
        info->declared[i] = typeName;
        if (typeName.endsWith('&')) {
            typeName.chop(1);
            if (!typeName.startsWith("const ")) {
                info->outParameters.append(i);
                info->out[i] = true;
            }
        }
        QByteArray bareName = typeName;
        if (bareName.startsWith("const "))
            bareName.remove(0, 6);
        info->typeName[i] = typeName;
        info->bareName[i] = bareName;
        info->typeId[i] = QMetaType::type(bareName.constData());
        if (!info->out[i] && (QMetaType::typeFlags(info->typeId[i]) & QMetaType::PointerToQObject)) {
            const QMetaObject *bound = QMetaType::metaObjectForType(info->typeId[i]);
            if (bound && typeRegistry().contains(bound))
                info->boundClass[i] = bound;
        }
    }
    const int last = info->parameterCount - 1;
    if (last >= 0 && last < kMaxArguments && info->bareName[last] == "Hueloom::IProgressListener*")
        info->listenerSlot = last;
    info->exportCall
        = method.name().startsWith("exportVariations") && meta->inherits(&Canvas::Export::Exporter::staticMetaObject);
    info->returnType = method.typeName();
    info->hasReturn = !info->returnType.isEmpty() && info->returnType != "void";
    info->returnId = info->hasReturn ? QMetaType::type(info->returnType.constData()) : 0;
    if (info->returnId) {
        const QVariant made(info->returnId, nullptr);
        info->returnConstructible = made.isValid() && info->returnType == made.typeName();
    }
    return info;
}

// The public method that a call by name (or signature) with `count`
// arguments reaches; null for none.
const MethodInfo *findMethod(const QMetaObject *meta, const char *name, int count)
{
    // Never freed: one per class, name and count that scripts call.
    static QHash<MemberKey, const MethodInfo *> found;
    const auto hit = found.constFind(borrowedKey(meta, name, count));
    if (hit != found.constEnd())
        return hit.value();
    // Scripts reach public methods only: private and protected slots stay
    // the object's own business.
    int methodIndex = -1;
    if (std::strchr(name, '(')) {
        methodIndex = meta->indexOfMethod(QMetaObject::normalizedSignature(name).constData());
        if (methodIndex >= 0 && meta->method(methodIndex).access() != QMetaMethod::Public)
            methodIndex = -1;
    } else {
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod candidate = meta->method(i);
            if (candidate.access() != QMetaMethod::Public)
                continue;
            if (candidate.parameterCount() == count && candidate.name() == name) {
                methodIndex = i;
                break;
            }
        }
    }
    if (methodIndex < 0)
        return nullptr;
    const MethodInfo *info = describe(meta, meta->method(methodIndex));
    found.insert(ownedKey(meta, name, count), info);
    return info;
}

// The method a call reached last for a class, name and argument count,
// found again by the name's own hash, which the str keeps: a repeated call
// neither hashes the name nor looks it up. The site keeps the str it was
// filled from, so a call with that same str (a script's constant) is known
// by its address without comparing the texts. Guarded by the interpreter
// lock.
// The public methods of that name, by their signatures.
QByteArrayList publicMethodsNamed(const QMetaObject *meta, const QByteArray &name)
{
    QByteArrayList signatures;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.access() == QMetaMethod::Public && method.name() == name)
            signatures.append(method.methodSignature());
    }
    return signatures;
}

// What a script can call instead of a method it named wrongly: the overloads
// it has, else the state in a variation that holds the method.
QByteArray calledMethodHint(const QMetaObject *meta, const char *name)
{
    if (std::strchr(name, '('))
        return QByteArray();
    const QByteArrayList own = publicMethodsNamed(meta, name);
    if (!own.isEmpty())
        return "Its methods of that name: " + own.join(", ");
    for (const QMetaObject *base = meta; base; base = base->superClass()) {
        const QMetaObject *state = metaObjectRegistry().value(QByteArray(base->className()) + "State", nullptr);
        if (!state)
            continue;
        const QByteArrayList onState = publicMethodsNamed(state, name);
        if (onState.isEmpty())
            return QByteArray();
        return QByteArray("It belongs to the object's state in a variation (") + state->className()
               + "::" + onState.join(", ") + "): variation.call('getStateFor', object).call('" + name + "', ...)";
    }
    return QByteArray();
}

// Adds a line shown with the pending exception's traceback; its message stays.
void addNoteToError(const QByteArray &note)
{
    if (note.isEmpty() || !PyErr_Occurred())
        return;
    PyObject *type = nullptr;
    PyObject *value = nullptr;
    PyObject *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (value) {
        PyObject *added = PyObject_CallMethod(value, "add_note", "s", note.constData());
        if (added)
            Py_DECREF(added);
        else
            PyErr_Clear();
    }
    PyErr_Restore(type, value, traceback);
}

const MethodInfo *findCalledMethod(const QMetaObject *meta, PyObject *nameObject, const char *name, int count)
{
    static NameSite<const MethodInfo *> sites[256];
    const Py_hash_t hash = nameHash(nameObject);
    if (hash == -1) {
        PyErr_Clear();
        return findMethod(meta, name, count);
    }
    NameSite<const MethodInfo *> &site = sites[nameSiteSlot(meta, hash, count)];
    if (site.holds(meta, nameObject, hash, name, count))
        return site.info;
    // A miss is kept too: every call without a listener asks for the form
    // with one, which most methods lack, and would walk the class's methods.
    const MethodInfo *info = findMethod(meta, name, count);
    site.refill(meta, nameObject, hash, name, count, info);
    return info;
}

// The bound class a list type holds ("QList<Hueloom::Canvas::VariationSP>"
// holds Hueloom::Canvas::Variation); null for other types.
const QMetaObject *listElementClass(const QByteArray &listType)
{
    QByteArray element;
    for (const char *container : {"QList<", "QVector<"}) {
        if (listType.startsWith(container) && listType.endsWith('>'))
            element = listType.mid(int(std::strlen(container)), listType.size() - int(std::strlen(container)) - 1);
    }
    element = element.trimmed();
    if (element.startsWith("Hueloom::ObjectPointer<") && element.endsWith('>'))
        element = element.mid(23, element.size() - 24);
    else if (element.endsWith('*'))
        element.chop(1);
    const QMetaObject *meta = element.isEmpty() ? nullptr : RegisteredMetaObject(element);
    if (!meta && element.endsWith("SP"))
        meta = RegisteredMetaObject(element.left(element.size() - 2));
    return meta;
}

// Whether every item of the list is of the class the parameter's list
// holds; false with a TypeError naming the first that is not.
bool listItemsFit(const QByteArray &listType, PyObject *list, const char *className, const char *name, int argument)
{
    const QMetaObject *element = listElementClass(listType);
    if (!element)
        return true;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
        PyObject *item = PyList_GET_ITEM(list, i);
        const QObject *held = PyObject_ToQObject(item);
        if (held && held->metaObject()->inherits(element))
            continue;
        PyErr_Format(PyExc_TypeError, "%s::%s expects argument %d to be %s, item %zd is %s", className, name, argument,
                     pythonTypeOf(listType).constData(), i, pythonTypeName(item));
        return false;
    }
    return true;
}

// The steps of a bound call, in the order PyQType::call takes them.

// The held object and the method a call by `args[0]` with the remaining
// arguments reaches; null with a TypeError (or the gone error) otherwise.
const MethodInfo *resolveCall(PyQObject *self, PyObject *const *args, Py_ssize_t count, QObject *&object,
                              const QMetaObject *&meta, const char *&name)
{
    if (PyQObject_IsGone(self)) {
        PyQObject_GoneError(self);
        return nullptr;
    }
    object = self->object;
    if (count < 1) {
        PyErr_Format(PyExc_TypeError, "%s.call - no method name to call given",
                     object ? object->metaObject()->className() : "QObject");
        return nullptr;
    }
    if (!object) {
        PyErr_Format(PyExc_TypeError, "%s.call - the object holds nothing", "QObject");
        return nullptr;
    }
    meta = object->metaObject();
    PyObject *nameObject = args[0];
    // A str of ASCII alone holds its text as UTF-8 already.
    name = !PyUnicode_Check(nameObject)             ? nullptr
           : PyUnicode_IS_COMPACT_ASCII(nameObject) ? static_cast<const char *>(PyUnicode_DATA(nameObject))
                                                    : PyUnicode_AsUTF8(nameObject);
    if (!name) {
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, "%s.call - the method name must be a str", meta->className());
        return nullptr;
    }
    const int n = int(count - 1);
    const MethodInfo *info = findCalledMethod(meta, nameObject, name, n);
    if (!info) {
        PyErr_Format(PyExc_TypeError, "%s::%s - no such method found that takes %d parameters", meta->className(), name,
                     n);
        addNoteToError(calledMethodHint(meta, name));
        return nullptr;
    }
    if (info->parameterCount != n) {
        PyErr_Format(PyExc_TypeError, "%s::%s expects %d arguments, %d given", meta->className(), name,
                     info->parameterCount, n);
        return nullptr;
    }
    if (n > kMaxArguments) {
        PyErr_Format(PyExc_TypeError, "%s::%s takes more than %d arguments", meta->className(), name, kMaxArguments);
        return nullptr;
    }
    return info;
}

// The native values of a call's arguments. Wrappers of a bound class pass
// their pointer itself, with no variant (a custom type's variant is made and
// ended through the type registry).
struct CallArguments
{
    explicit CallArguments(int count)
        : values(count)
    {
    }

    QVarLengthArray<QVariant, kMaxArguments> values;
    QObject *pointers[kMaxArguments];
    bool direct[kMaxArguments];
};

// Argument `i` (counted from 0) converted to the parameter's type; false
// with the error set when it cannot be.
bool convertArgument(const MethodInfo &info, int i, PyObject *argument, CallArguments &arguments,
                     const QMetaObject *meta, const char *name)
{
    // The class's name for the messages alone.
    auto className = [meta] { return meta->className(); };
    arguments.direct[i] = false;
    QVariant &value = arguments.values[i];
    const QByteArray &bareName = info.bareName[i];
    const int typeId = info.typeId[i];
    bool conversionFailed = false;
    QObject *held = nullptr;
    if (info.boundClass[i] && PyObject_TypeCheck(argument, &PyQType::kPyQObjectTypeDefinition.type))
        held = PyQObject_Held(reinterpret_cast<PyQObject *>(argument));
    if (held && held->metaObject()->inherits(info.boundClass[i])) {
        // What the bound class's converter gives: the same pointer, as a
        // QObject is the first base of every class moc reads.
        arguments.pointers[i] = held;
        arguments.direct[i] = true;
        return true;
    }
    if (typeId == QMetaType::Int && PyLong_CheckExact(argument)) {
        // The conversion's own answer for a number, without its detours.
        const long number = PyLong_AsLong(argument);
        conversionFailed = number == -1 && PyErr_Occurred();
        if (!conversionFailed
            && (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())) {
            // Cut down to an int it would be another number.
            PyErr_Format(PyExc_OverflowError, "%R is not an int from %d to %d", argument,
                         std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            conversionFailed = true;
        }
        value = QVariant(int(number));
    } else {
        value = PyObject_ToVariant(argument, typeId);
        conversionFailed = PyErr_Occurred() != nullptr;
    }
    // A number that does not fit is its own fault, not the argument's type.
    if (conversionFailed && PyErr_ExceptionMatches(PyExc_OverflowError)) {
        outOfRange(className(), name, i + 1);
        return false;
    }
    if (conversionFailed)
        PyErr_Clear();
    // The list readers leave out what is not of their class: an argument of
    // a method would then mean something else (no variations at all).
    if (!conversionFailed && PyList_Check(argument) && !listItemsFit(bareName, argument, className(), name, i + 1))
        return false;
    const int valueId = value.userType();
    bool accepted = false;
    // The same registered type has the same name, so the names are compared
    // only when the ids differ.
    if (!conversionFailed && value.isValid() && typeId != 0 && valueId == typeId) {
        accepted = true;
    } else {
        const char *valueType = value.isValid() ? value.typeName() : nullptr;
        if (!conversionFailed && valueType) {
            if (valueId == QMetaType::Int && typeId != 0 && (QMetaType::typeFlags(typeId) & QMetaType::IsEnumeration))
                accepted = true;
            else if (bareName == valueType)
                accepted = true;
            else
                accepted = classAccepts(info.typeName[i], QByteArray(valueType));
        }
    }
    if (!accepted) {
        PyErr_Format(PyExc_TypeError, "%s::%s expects argument %d to be %s, %s given", className(), name, i + 1,
                     pythonTypeOf(info.declared[i]).constData(), pythonTypeName(argument));
        return false;
    }
    return true;
}

// The meta-call's argument slots for the converted arguments; only out
// parameters are written through. Only the slots the method has are
// filled: zeroing them all cost a noticeable part of a short call.
void fillArgumentSlots(const MethodInfo &info, CallArguments &arguments, int count, void **argv)
{
    for (int i = 0; i < count; ++i)
        argv[i + 1] = arguments.direct[i] ? static_cast<void *>(&arguments.pointers[i])
                      : info.out[i]       ? arguments.values[i].data()
                                          : const_cast<void *>(arguments.values[i].constData());
}

// Arguments that would be taken and fail later or quietly: an export at a
// dpi of 0 or a quality of 500, a file name pattern with a token that is
// not one (written into every name as it is).
struct ArgumentRange
{
    const char *method;
    int argument;
    double lowest;
    double highest;
    const char *range;
};
const ArgumentRange kExportArgumentRanges[] = {
    {"exportVariationsFlat", 1, 1, 10000, "a dpi from 1 to 10000"},
    {"exportVariationsFlat", 5, 0, 100, "an int from 0 to 100"},
    {"exportVariationsLayered", 1, 1, 10000, "a dpi from 1 to 10000"},
    {"exportVariationsLayered", 5, 0, 100, "an int from 0 to 100"},
    {"exportVariationsSources", 1, 1, 10000, "a dpi from 1 to 10000"},
    {"exportVariationsSources", 5, 0, 100, "an int from 0 to 100"},
};
const int kExportPatternArgument = 3;

const QStringList &exportTokens()
{
    static const QStringList tokens
        = {QStringLiteral("{Project}"),       QStringLiteral("{Document}"),    QStringLiteral("{Sheet}"),
           QStringLiteral("{SheetWidth}"),    QStringLiteral("{SheetHeight}"), QStringLiteral("{SheetIndex}"),
           QStringLiteral("{Item}"),          QStringLiteral("{ItemIndex}"),   QStringLiteral("{Variation}"),
           QStringLiteral("{VariationIndex}")};
    return tokens;
}

// False with a ValueError when an argument of an export is outside its range.
bool exportArgumentsFit(const QMetaObject *meta, const char *name, const CallArguments &arguments,
                        PyObject *const *args, int given)
{
    if (std::strncmp(name, "exportVariations", 16) != 0 || !meta->inherits(&Canvas::Export::Exporter::staticMetaObject))
        return true;
    for (const ArgumentRange &range : kExportArgumentRanges) {
        if (std::strcmp(range.method, name) != 0 || range.argument >= given)
            continue;
        bool isNumber = false;
        const double number = arguments.values[range.argument].toDouble(&isNumber);
        const double value
            = PyFloat_Check(args[range.argument + 1]) ? PyFloat_AsDouble(args[range.argument + 1]) : number;
        if (isNumber && (!std::isfinite(value) || value < range.lowest || value > range.highest)) {
            PyErr_Format(PyExc_ValueError, "%s::%s expects argument %d to be %s, got %R", meta->className(), name,
                         range.argument + 1, range.range, args[range.argument + 1]);
            return false;
        }
    }
    if (kExportPatternArgument < given) {
        static const QRegularExpression token(QStringLiteral("\\{[A-Za-z]+\\}"));
        const QString pattern = arguments.values[kExportPatternArgument].toString();
        for (auto match = token.globalMatch(pattern); match.hasNext();) {
            const QString found = match.next().captured();
            if (!exportTokens().contains(found)) {
                PyErr_Format(PyExc_ValueError, "%s::%s: %s is no token of a file name pattern; the tokens are %s",
                             meta->className(), name, qPrintable(found),
                             qPrintable(exportTokens().join(QStringLiteral(", "))));
                return false;
            }
        }
    }
    return true;
}

// After a call with a listener: false with the error set when the script's
// callback raised or a signal's handler did (Ctrl+C's KeyboardInterrupt
// comes out of the call that it stopped, not from a later line).
bool endListenedCall(ScriptCallListener &listener)
{
    if (!listener.restoreError())
        return false;
    return PyErr_CheckSignals() == 0;
}

// A bool answer, the most frequent one, is taken without a variant (whose
// making and ending cost a noticeable part of a short call).
bool takesPlainBool(const MethodInfo &info)
{
    return info.returnId == QMetaType::Bool && info.outParameters.isEmpty();
}

// So is an int answer, the next most frequent one.
bool takesPlainInt(const MethodInfo &info)
{
    return info.returnId == QMetaType::Int && info.outParameters.isEmpty();
}

// Makes the variant the method's answer is written into; false with a
// TypeError for a type that cannot be made by its name.
bool prepareResult(const MethodInfo &info, QVariant &result, const QMetaObject *meta, const char *name)
{
    if (!info.hasReturn)
        return true;
    if (info.returnConstructible)
        result = QVariant(info.returnId, nullptr);
    if (!result.isValid()) {
        PyErr_Format(PyExc_TypeError, "%s::%s cannot construct return value of type %s", meta->className(), name,
                     info.returnType.constData());
        return false;
    }
    return true;
}

// Invokes the method as QMetaMethod::invoke does, without its second check
// of the names and counts. A method marked own-lock-only keeps the
// interpreter when its object's lock is to be had; every other call gives
// the interpreter up while it runs.
void dispatch(const MethodInfo &info, QObject *object, void **argv)
{
    auto invoke = [&] {
        if (info.dispatcher)
            info.dispatcher(object, QMetaObject::InvokeMetaMethod, info.localIndex, argv);
        else
            QMetaObject::metacall(object, QMetaObject::InvokeMetaMethod, info.methodIndex, argv);
    };
    if (info.ownLockOnly)
        ScopedPythonRelease::deliverQueuedCallsIfDue();
    if (info.ownLockOnly && tryOwnLock(object)) {
        invoke();
        releaseOwnLock(object);
    } else {
        const ScopedPythonRelease released;
        invoke();
    }
}

// The Python value of a call: the answer alone, or a tuple of the answer
// (if any) and the out parameters' values.
PyObject *convertResult(const MethodInfo &info, const QVariant &result, const CallArguments &arguments)
{
    const QList<int> &outParameters = info.outParameters;
    if (outParameters.isEmpty()) {
        if (!info.hasReturn)
            Py_RETURN_NONE;
        PyObject *converted = PyObject_FromVariant(result);
        if (!converted && !PyErr_Occurred())
            Py_RETURN_NONE;
        return converted;
    }
    const int size = outParameters.size() + (info.hasReturn ? 1 : 0);
    PyObject *tuple = PyTuple_New(size);
    if (!tuple)
        return nullptr;
    int slot = 0;
    auto put = [&](const QVariant &value) {
        PyObject *converted = PyObject_FromVariant(value);
        if (!converted) {
            PyErr_Clear();
            Py_INCREF(Py_None);
            converted = Py_None;
        }
        PyTuple_SET_ITEM(tuple, slot++, converted);
    };
    if (info.hasReturn)
        put(result);
    for (int index : outParameters)
        put(arguments.values[index]);
    return tuple;
}

} // namespace

PyObject *PyQType::call(PyQObject *self, PyObject *const *args, Py_ssize_t count)
{
    QObject *object = nullptr;
    const QMetaObject *meta = nullptr;
    const char *name = nullptr;
    const MethodInfo *info = resolveCall(self, args, count, object, meta, name);
    if (!info)
        return nullptr;
    const int given = int(count - 1);
    // A long operation always runs with a listener, so that a signal to the
    // run stops it: the form without one is called through the one with.
    int listenerSlot = info->listenerSlot;
    if (listenerSlot < 0 && given < kMaxArguments) {
        if (!info->withListenerLooked) {
            const MethodInfo *withListener = findMethod(meta, name, given + 1);
            if (withListener && withListener->parameterCount == given + 1 && withListener->listenerSlot == given)
                info->withListener = withListener;
            info->withListenerLooked = true;
        }
        if (info->withListener) {
            info = info->withListener;
            listenerSlot = given;
        }
    }
    const int n = info->parameterCount;

    CallArguments arguments(n);
    std::unique_ptr<ScriptCallListener> listener;
    for (int i = 0; i < n; ++i) {
        if (i == listenerSlot) {
            PyObject *callback = i < given ? args[i + 1] : Py_None;
            if (callback != Py_None && !PyCallable_Check(callback)) {
                PyErr_Format(PyExc_TypeError,
                             "%s::%s expects argument %d to be a callable(done: int, total: int) -> bool or None, "
                             "%s given",
                             meta->className(), name, i + 1, pythonTypeName(callback));
                return nullptr;
            }
            listener = std::make_unique<ScriptCallListener>(callback == Py_None ? nullptr : callback);
            arguments.direct[i] = false;
            continue;
        }
        if (!convertArgument(*info, i, args[i + 1], arguments, meta, name))
            return nullptr;
    }
    if (info->exportCall && !exportArgumentsFit(meta, name, arguments, args, qMin(given, n)))
        return nullptr;
    void *argv[kMaxArguments + 1];
    fillArgumentSlots(*info, arguments, n, argv);
    IProgressListener *listenerPointer = listener.get();
    if (listener)
        argv[listenerSlot + 1] = &listenerPointer;

    if (takesPlainBool(*info)) {
        bool flag = false;
        argv[0] = &flag;
        dispatch(*info, object, argv);
        if (listener && !endListenedCall(*listener))
            return nullptr;
        return PyBool_FromLong(flag ? 1 : 0);
    }
    if (takesPlainInt(*info)) {
        int number = 0;
        argv[0] = &number;
        dispatch(*info, object, argv);
        if (listener && !endListenedCall(*listener))
            return nullptr;
        PyObject *converted = PyLong_FromLong(number);
        PyQObject_Anchor(self);
        return converted;
    }
    QVariant result;
    if (!prepareResult(*info, result, meta, name))
        return nullptr;
    argv[0] = info->hasReturn ? result.data() : nullptr;
    dispatch(*info, object, argv);
    if (listener && !endListenedCall(*listener))
        return nullptr;
    PyObject *converted = convertResult(*info, result, arguments);
    // A call may have put the object into a tree (or made its project's
    // folder): the wrapper keeps that tree from now on.
    PyQObject_Anchor(self);
    return converted;
}

} // namespace Python
} // namespace Hueloom
