# The network's kernels are built for their own instruction sets: no function of the core library may take or
# return a vector, which it would under another calling convention than a kernel calling it (without
# optimisation, helpers that are not built-ins are called, not inlined).
add_test(NAME PolicyKernels.NoVectorCrossesACall
         COMMAND sh -c "! nm -C \"$<TARGET_FILE:qv_core>\" | grep -F __vector")
set_tests_properties(PolicyKernels.NoVectorCrossesACall PROPERTIES LABELS core)
