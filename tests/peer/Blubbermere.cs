// The .NET side of the save files: the game's classes as the C# compiler lays them out, a writer
// of reference files and a reader that prints any save file readably.
//
// Build it so that its library is named "Blubbermere" (the name the game writes for its classes):
//   mcs -out:Blubbermere.exe Blubbermere.cs
//   mono Blubbermere.exe write DIR     writes the reference files into DIR
//   mono Blubbermere.exe print FILE    prints the graph in FILE (exit code 1 when it cannot)

using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class LevelData {
  public bool IsUnlocked;
  public string SceneName;
  public string LevelName;

  public LevelData() {}
  public LevelData(bool isUnlocked, string sceneName, string levelName) {
    IsUnlocked = isUnlocked;
    SceneName = sceneName;
    LevelName = levelName;
  }
}

[Serializable]
public class Settings {
  public bool AudioIsMuted { get; set; }
}

// Another program's record, stored in the value store beside the game's values.
[Serializable]
public class OtherToolRecord {
  public string Name;
  public long Ticks;
  public List<string> Tags;
}

[Serializable]
public class PlayerData {
  public List<LevelData> Stage1Levels { get; set; }
  public Settings Settings { get; set; }
}

public static class Peer {
  static readonly CultureInfo Invariant = CultureInfo.InvariantCulture;

  public static int Main(string[] args) {
    if (args.Length == 2 && args[0] == "write") {
      WriteVectors(args[1]);
      return 0;
    }
    if (args.Length == 2 && args[0] == "print") {
      try {
        object graph;
        using (FileStream stream = File.OpenRead(args[1])) graph = new BinaryFormatter().Deserialize(stream);
        Console.Out.Write(Describe(graph));
        return 0;
      } catch (Exception e) {
        Console.Error.WriteLine(args[1] + ": " + e.GetType().Name + ": " + e.Message);
        return 1;
      }
    }
    Console.Error.WriteLine("usage: Blubbermere.exe write DIR | print FILE");
    return 2;
  }

  // ------------------------------------------------------------------------------------------
  // Reference files

  static void WriteVectors(string dir) {
    Directory.CreateDirectory(dir);

    // Every kind the value store keeps, in the order the game adds them; the list has spare
    // capacity (five items in eight slots) that a reader must drop.
    var mixed = new Dictionary<string, object>();
    mixed.Add("BurgersSpawned", 12);
    mixed.Add("ApplesSpawnedInLevel", int.MinValue);
    mixed.Add("MineOutsideLevel", true);
    mixed.Add("ShipOutsideLevel", false);
    mixed.Add("CurrentLevelTimeCompleted", 12.5f);
    mixed.Add("SomeDouble", 0.1);
    mixed.Add("NoObject", null);
    var names = new List<string>();
    foreach (string name in new[] {"Blubbermere", "Porto", "Uzumaki", "The Tube", "Reset"}) names.Add(name);
    mixed.Add("LevelsClearedWithOnlyApples", names);
    mixed.Add("Größe ✓", 7);
    mixed.Add(new string('k', 200), -1.5f);
    Write(dir, "valuestore-mixed.fat", mixed);

    Write(dir, "valuestore-empty.fat", new Dictionary<string, object>());

    // Emptied again after use: the dictionary keeps its buckets and writes an empty array.
    var cleared = new Dictionary<string, object>();
    cleared.Add("BurgersSpawned", 1);
    cleared.Remove("BurgersSpawned");
    Write(dir, "valuestore-cleared.fat", cleared);

    var shared = new Dictionary<string, object>();
    var one = new List<string>();
    one.Add("lvl1");
    one.Add("lvl2");
    shared.Add("First", one);
    shared.Add("Count", 2);
    shared.Add("Second", one);
    Write(dir, "valuestore-shared-list.fat", shared);

    // Values of kinds the game never stores, written by other programs beside the game's own;
    // one of the game's ids holds another kind than the game keeps there.
    var foreign = new Dictionary<string, object>();
    foreign.Add("BurgersSpawned", 3);
    foreign.Add("Tool.Name", "a note from another tool");
    foreign.Add("Tool.Ticks", 1234567890123L);
    foreign.Add("Tool.Price", 12.50m);
    foreign.Add("Tool.When", new DateTime(2024, 3, 9, 7, 5, 2, DateTimeKind.Utc));
    foreign.Add("Tool.Bytes", new byte[] {0, 1, 254, 255});
    var counts = new List<int>();
    counts.Add(4);
    counts.Add(-1);
    foreign.Add("Tool.Counts", counts);
    var tags = new List<string>();
    tags.Add("red");
    tags.Add(null);
    var nested = new Dictionary<string, object>();
    nested.Add("volume", 0.5);
    nested.Add("tags", tags);
    nested.Add("record", new OtherToolRecord { Name = "first", Ticks = -7, Tags = tags });
    foreign.Add("Tool.Settings", nested);
    foreign.Add("Tool.Record", new OtherToolRecord { Name = "second", Ticks = 9, Tags = null });
    foreign.Add("LevelsCleared", 4.0);
    var apples = new List<string>();
    apples.Add("Porto");
    foreign.Add("LevelsClearedWithOnlyApples", apples);
    Write(dir, "valuestore-foreign.fat", foreign);

    Write(dir, "playerdata-campaign.fat", new PlayerData { Stage1Levels = Campaign(), Settings = new Settings() });

    var shortList = new List<LevelData>();
    shortList.Add(new LevelData(true, "lvl3", "Shift your Perspective"));
    shortList.Add(new LevelData(false, "", "MyCustomLevel"));
    shortList.Add(new LevelData(true, null, null));
    Write(dir, "playerdata-short.fat", new PlayerData { Stage1Levels = shortList, Settings = new Settings { AudioIsMuted = true } });

    // A list a program emptied two slots of: the entries for lvl5 and lvl20 are null.
    var holes = Campaign();
    for (int i = 0; i < 4; i++) holes[i].IsUnlocked = true;
    holes[5] = null;
    holes[20] = null;
    Write(dir, "playerdata-null-entries.fat", new PlayerData { Stage1Levels = holes, Settings = new Settings() });

    var twice = new List<LevelData>();
    var entry = new LevelData(true, "lvl1", "Blubbermere");
    twice.Add(entry);
    twice.Add(new LevelData(false, "lvl2", "The Biggly Wall"));
    twice.Add(entry);
    Write(dir, "playerdata-shared-entry.fat", new PlayerData { Stage1Levels = twice, Settings = new Settings() });
  }

  static List<LevelData> Campaign() {
    string[,] table = {
      {"Intro", "Episode1_IntroAnimationSequence"}, {"Blubbermere", "lvl1"},
      {"The Biggly Wall", "lvl2"}, {"Shift your Perspective", "lvl3"}, {"Mind the Gap", "lvl4"},
      {"???", "lvl5"}, {"Dry Lands", "lvl6"}, {"Porto", "lvl7"}, {"Uzumaki", "lvl8"},
      {"Poor Construction", "lvl9"}, {"Dangerous Money", "lvl10"}, {"The Layer of Fat", "lvl17"},
      {"The Tube", "lvl12"}, {"Prison Break", "lvl16"}, {"Risky Jumps", "lvl14"},
      {"One Man Show", "lvl15"}, {"Pizza Cone", "lvl13"}, {"The Hammer", "lvl11"},
      {"Fat Levels rising", "lvl18"}, {"The flying Money Man", "lvl19"},
      {"It's raining Fat", "lvl20"}, {"The Spring of Truth", "lvl21"}, {"Fattory", "lvl22"},
      {"The Well of Duluth", "lvl23"}, {"Leap of Fat", "lvl24"}, {"Oceans 11", "lvl25"},
      {"Fun Slide", "lvl26"}, {"Relay Race", "lvl27"}, {"Cataract", "lvl28"},
      {"Portal Run", "lvl29"}, {"Reset", "lvl30"}, {"Domino Effect", "lvl31"},
      {"In the Pipes", "lvl32"}, {"Moving Money", "lvl33"}, {"Bomb Ride", "lvl34"},
      {"Shower Power", "lvl35"}, {"???", "lvl36"}, {"Flushed", "lvl37"},
      {"Fountain Hopping", "lvl38"}, {"Three Chambers", "lvl39"}, {"Friend or Foes?", "lvl40"},
      {"The Robot", "lvl41"}, {"Outro", "Episode1_OutroAnimationSequence"}};
    var list = new List<LevelData>();
    for (int i = 0; i < table.GetLength(0); i++) list.Add(new LevelData(i < 2, table[i, 1], table[i, 0]));
    return list;
  }

  static void Write(string dir, string name, object graph) {
    using (FileStream stream = File.Create(Path.Combine(dir, name))) new BinaryFormatter().Serialize(stream, graph);
  }

  // ------------------------------------------------------------------------------------------
  // Printing: one line per value; shared objects carry a number (#1, #2 ...) given in the
  // order they are first printed, so that sharing shows.

  static Dictionary<object, int> numbers;

  static string Describe(object graph) {
    numbers = new Dictionary<object, int>(new IdentityComparer());
    var text = new StringBuilder();
    var store = graph as Dictionary<string, object>;
    var player = graph as PlayerData;
    if (store != null) {
      text.Append("Dictionary count=" + store.Count + "\n");
      foreach (KeyValuePair<string, object> pair in store) text.Append("  " + Quote(pair.Key) + ": " + DescribeValue(pair.Value) + "\n");
    } else if (player != null) {
      text.Append("PlayerData\n");
      if (player.Stage1Levels == null) {
        text.Append("  Stage1Levels null\n");
      } else {
        text.Append("  Stage1Levels count=" + player.Stage1Levels.Count + "\n");
        foreach (LevelData level in player.Stage1Levels) {
          if (level == null) {
            text.Append("    null\n");
            continue;
          }
          text.Append("    " + Number(level) + " unlocked=" + (level.IsUnlocked ? "true" : "false") + " scene=" + Quote(level.SceneName) + " level=" + Quote(level.LevelName) + "\n");
        }
      }
      text.Append(player.Settings == null ? "  Settings null\n" : "  Settings muted=" + (player.Settings.AudioIsMuted ? "true" : "false") + "\n");
    } else {
      text.Append("unknown root " + (graph == null ? "null" : graph.GetType().FullName) + "\n");
    }
    return text.ToString();
  }

  static string DescribeValue(object value) {
    if (value == null) return "null";
    if (value is bool) return "Boolean " + ((bool)value ? "true" : "false");
    if (value is int) return "Int32 " + ((int)value).ToString(Invariant);
    if (value is float) return "Single " + ((float)value).ToString("R", Invariant);
    if (value is double) return "Double " + ((double)value).ToString("R", Invariant);
    var list = value as List<string>;
    if (list != null) {
      var items = new List<string>();
      foreach (string item in list) items.Add(Quote(item));
      return "List " + Number(list) + " [" + string.Join(", ", items.ToArray()) + "]";
    }
    // Kinds the game never stores, as other programs may.
    var text = value as string;
    if (text != null) return "String " + Quote(text);
    if (value is DateTime) {
      var when = (DateTime)value;
      return "DateTime " + when.Ticks.ToString(Invariant) + " " + when.Kind;
    }
    var dictionary = value as Dictionary<string, object>;
    if (dictionary != null) {
      var pairs = new List<string>();
      foreach (KeyValuePair<string, object> pair in dictionary) pairs.Add(Quote(pair.Key) + ": " + DescribeValue(pair.Value));
      return "Dictionary " + Number(dictionary) + " {" + string.Join(", ", pairs.ToArray()) + "}";
    }
    var record = value as OtherToolRecord;
    if (record != null) return "OtherToolRecord " + Number(record) + " {" + Quote(record.Name) + ", " + record.Ticks.ToString(Invariant) + ", " + DescribeValue(record.Tags) + "}";
    var sequence = value as System.Collections.IList;
    if (sequence != null) {
      var items = new List<string>();
      foreach (object item in sequence) items.Add(DescribeValue(item));
      return value.GetType().Name + " " + Number(value) + " [" + string.Join(", ", items.ToArray()) + "]";
    }
    var formattable = value as IFormattable;
    if (formattable != null) return value.GetType().Name + " " + formattable.ToString(null, Invariant);
    return "unknown " + value.GetType().FullName;
  }

  static string Number(object shared) {
    int number;
    if (!numbers.TryGetValue(shared, out number)) {
      number = numbers.Count + 1;
      numbers.Add(shared, number);
    }
    return "#" + number;
  }

  static string Quote(string text) {
    return text == null ? "null" : "\"" + text + "\"";
  }

  class IdentityComparer : IEqualityComparer<object> {
    public new bool Equals(object a, object b) { return ReferenceEquals(a, b); }
    public int GetHashCode(object o) { return RuntimeHelpers.GetHashCode(o); }
  }
}
