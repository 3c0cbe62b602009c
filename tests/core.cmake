zapiskor_add_test(tst_rules LIBS zapiskor_core GUILESS)
