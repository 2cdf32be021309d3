#ifndef PLAYGROUND_ENGINEWIRE_H
#define PLAYGROUND_ENGINEWIRE_H

#include <string>
#include <string_view>

#include "playground/Engine.h"

// The engine's request and result as the page's script hands them over, in
// netstrings (see Netstrings.h), each field in this order:
//
// request: FILE-COUNT, then NAME TEXT for each file; ARGUMENT-COUNT, then
//   each argument.
// result: EXIT-CODE OUT ERRORS;
//   OUTPUT-COUNT, then for each: NAME TEXT SPAN-COUNT, and for each span
//     BEGIN END FILE DECLARATION-BEGIN DECLARATION-END;
//   DIAGNOSTIC-COUNT, then for each: ERROR(0/1) NAME BODY NOTE-COUNT NOTES...,
//     where BODY and each note are FILE LINE COLUMN OFFSET LENGTH MESSAGE FIX;
//   HAS-GRAPH(0/1), then with a graph: COMPONENT-COUNT, and for each NAME
//     IMPORTED(0/1) HEADING-LINES VARIABLE-LINES SERVICE-LINES; TRIGGER-COUNT,
//     and for each FROM TO WARNED(0/1) LABEL-LINES; where LINES are a count
//     and the lines, those that every drawing of the graph shows.

// False when `bytes` is no whole request.
bool readEngineRequest(std::string_view bytes, EngineRequest& request);
std::string writeEngineResult(const EngineResult& result);

#endif
