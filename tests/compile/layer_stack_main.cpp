// Stacks a component's interface class, its status type refinement layer and
// the trigger layer of a refinement, and checks that each assignment after
// initializeConstraint calls the provider's service exactly once.
#include <cstdio>

#include "mode_support.h"
// Include order matters: the trigger layer names vp::VP.
#include "vp.H"
#include "sb.H"
#include "sb_status_type_refinement.H"
#include "sb_status_constraint_STATUS_POSITION_updates_vp.H"

namespace {

// The layer below the refinement layers: it holds class sb as a member type.
struct sb_base : sb {
  typedef ::sb sb;
};

typedef sb_status_constraint_STATUS_POSITION_updates_vp<sb_status_type_refinement<sb_base>>
    sb_system;

class counting_vp : public vp::VP {
 public:
  int calls = 0;
  void refresh() override { ++calls; }
};

}  // namespace

int main() {
  sb_system::STATUS_POSITION position(1);
  counting_vp provider;
  position = 2;
  if (provider.calls != 0) return std::printf("service ran before initializeConstraint\n"), 1;
  position.initializeConstraint(&provider);
  position = 3;
  position = 4;
  position = 5;
  if (provider.calls != 3) return std::printf("service ran %d times, not 3\n", provider.calls), 1;
  if (position.get() != 5) return std::printf("value is %d, not 5\n", position.get()), 1;
  std::printf("triggered %d times\n", provider.calls);
  return 0;
}
