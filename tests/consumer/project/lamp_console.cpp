#include <iostream>

#include "mode_support.h"
#include "lamp.H"
#include "lamp_console.h"

namespace {

class ConsoleLamp : public lamp::LAMP {
 public:
  void light() override { std::cout << "lamp: light\n"; }
};

}  // namespace

lamp::LAMP& consoleLamp() {
  static ConsoleLamp console;
  return console;
}
