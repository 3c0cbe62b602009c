# SPDX-FileCopyrightText: 2026 Zespół Zapiskora
# SPDX-License-Identifier: GPL-3.0-or-later

# Thin wrapper over the CMake presets: `make run` and `make test` do all the set-up.
# Each target builds only what it needs: the program for `make`, `run` and `install`,
# the program and the tests for `test`, the benchmarks for `bench` and `bench-smoke`.
BUILD_DIR := build
SANITIZE_DIR := build-sanitize
PREFIX ?= /usr/local

.PHONY: all deps configure build run test test-desktops test-differential test-sanitize bench bench-smoke install package \
	clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@test -f $(BUILD_DIR)/CMakeCache.txt || cmake --preset default -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: configure
	cmake --build --preset default

run: build
	./$(BUILD_DIR)/zapiskor

test: configure
	cmake --build --preset default --target zapiskor_tests
	cd $(BUILD_DIR) && ctest --output-on-failure

# Only the end-to-end tests under headless GNOME and KDE Plasma (Debian 12's gnome-shell and
# kwin_wayland, which scripts/install-deps installs there); `make test` runs them too.
test-desktops: configure
	cmake --build --preset default --target zapiskor_tests
	cd $(BUILD_DIR) && ctest --output-on-failure --label-regex '^desktop$$'

# Hundreds of seeded random sequences of real keys and clicks on the program and on Qt's own
# edit holding each line as one block; prints how many agree per document. Three private
# desktops run side by side (the sequences mostly wait for the programs): ~25 minutes; no
# sequence starts after 22 (CI keeps within its time), and none runs past 35.
test-differential: configure
	timeout 2100 cmake --build --preset default --target zapiskor_differential

# The tests built with AddressSanitizer and UndefinedBehaviorSanitizer; the first report fails
# the test that made it.
test-sanitize: deps
	@test -f $(SANITIZE_DIR)/CMakeCache.txt || cmake --preset sanitize
	cmake --build --preset sanitize --target zapiskor_tests
	ctest --preset sanitize

bench: configure
	cmake --build --preset default --target zapiskor_bench
	./$(BUILD_DIR)/bench/zapiskor_bench --results bench/RESULTS.md

# One quick pass on tiny files, so that the benchmarks keep working; measures nothing.
bench-smoke: configure
	cmake --build --preset default --target zapiskor_bench
	timeout 300 ./$(BUILD_DIR)/bench/zapiskor_bench --quick

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The Debian package for the release this runs on, left here as zapiskor_*.deb and checked
# with lintian.
package: build
	rm -f $(BUILD_DIR)/zapiskor_*.deb zapiskor_*.deb
	cd $(BUILD_DIR) && cpack --config CPackConfig.cmake
	cp $(BUILD_DIR)/zapiskor_*.deb .
	bash scripts/lint-package zapiskor_*.deb

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) zapiskor_*.deb
