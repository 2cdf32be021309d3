out.stamp \
 out/lamp.H \
 out/dimmer.H \
 out/dimmer_status_type_refinement.H \
 out/dimmer_status_constraint_LEVEL_updates_lamp.H \
 out/a.txt \
 out/sub/b.txt: \
 lamp.mc \
 ./mcgen-gen-canned

lamp.mc:

./mcgen-gen-canned:
