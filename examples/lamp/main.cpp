// A dimmer's level makes a lamp shine: the quick start's program.
#include <iostream>

#include "mode_support.h"
#include "lamp.H"
#include "dimmer.H"
#include "dimmer_status_type_refinement.H"
#include "dimmer_status_constraint_LEVEL_updates_lamp.H"

// The bottom of the layer stack holds the interface class under its own name.
struct dimmer_base : dimmer { typedef ::dimmer dimmer; };
typedef dimmer_status_type_refinement<dimmer_base> refined;
typedef dimmer_status_constraint_LEVEL_updates_lamp<refined> with_lamp;

struct desk_lamp : lamp::LAMP {
  void shine() override { std::cout << "the lamp shines\n"; }
};

int main() {
  desk_lamp lamp;
  with_lamp::LEVEL level(0);         // a status object: yours to keep
  level.initializeConstraint(&lamp);
  level = 3;                         // calls lamp.shine()
  std::cout << "level " << level.get() << "\n";
}
