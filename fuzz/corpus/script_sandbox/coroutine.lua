local co = coroutine.wrap(function(a) local b = coroutine.yield(a) return b end)
co(1) co(2)
print(pcall(error, {}), select("#", 1, 2), load("return 1")())
