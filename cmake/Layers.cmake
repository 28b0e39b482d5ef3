# The layers of src/, from the bottom. Each one is a static library built from every source file in
# its folders, and it sees only the folders of its own layer and of the layers below it: the build
# gives each library an include directory of links to its own folders only, and a library passes
# its directory on to the libraries that link it. An include of a folder above therefore does not
# compile. scripts/check_layers.py reads these lines too, to list every such include at once.
#
# graylock_layer(<name> <folders...>) must stay one line each, in order.
set(GRAYLOCK_LAYERS)
macro(graylock_layer name)
  list(APPEND GRAYLOCK_LAYERS ${name})
  set(GRAYLOCK_LAYER_${name} ${ARGN})
endmacro()

graylock_layer(engine engine)
graylock_layer(rules core)
graylock_layer(kit kit)
graylock_layer(subsystems weapons agents mission campaign economy rewards frontend arena)
graylock_layer(scenes scenes)
graylock_layer(autoplay autoplay)
graylock_layer(client render platform_sdl)
