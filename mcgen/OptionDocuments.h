#ifndef MCGEN_OPTIONDOCUMENTS_H
#define MCGEN_OPTIONDOCUMENTS_H

#include <string>

// What tells a user about mcgen's options, each made from the options table
// alone, so that adding an option to the table documents it everywhere.

// What `mcgen --help` prints.
std::string helpText();

// The manual page, mcgen.1, in the man macros of troff.
std::string manualPage(const std::string& version);

// The list of options of docs/command-line.md, in Markdown.
std::string markdownOptionList();

// The table of the rules of --against and --lint, by category and set, for
// docs/evolving-models.md, in Markdown.
std::string markdownRuleTable();

// The bash completion script: options, their values and model files.
std::string bashCompletion();

#endif
