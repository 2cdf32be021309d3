app.stamp \
 gen/app.H \
 gen/app_status_type_refinement.H \
 gen/sensor_status_constraint_S_updates_display.H: \
 my\ models/app.mc \
 my\ models/base.mc \
 lib/units.mc

my\ models/app.mc:

my\ models/base.mc:

lib/units.mc:
