-- The library's floor: every request answered with an empty 200 and nothing else done.
dofile(os.getenv("LB_LUA_DIR") .. "/common.lua")
request = function() return wrk.format("GET", "/") end
