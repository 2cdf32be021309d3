#ifndef EMIT_UNINITIALIZEDCLASSGENERATOREXCEPTION_H
#define EMIT_UNINITIALIZEDCLASSGENERATOREXCEPTION_H

// Thrown, as a pointer to a new object, when the current class is asked for
// before any class was opened. The catcher deletes it.
class UninitializedClassGeneratorException {};

#endif
