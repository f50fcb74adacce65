// The .NET side of the custom level files: the level classes as the game's C# code declares
// them, written and read by XmlSerializer.
//
//   mcs -out:Levels.exe Levels.cs
//   mono Levels.exe write DIR     writes the reference level files into DIR
//   mono Levels.exe print FILE    reads FILE and prints its objects (exit code 1 when it cannot)

using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using System.Xml;
using System.Xml.Serialization;

public enum PlaceableObjectTypes {
  Ship, GoalStatic, GoalMovable, DangerMovable, DangerStatic, SpawnerNeutral,
  Pier1by1, Pier1by4, Pier1by2, TeleportIn, TeleportOut
}

public class LevelObject {
  [XmlAttribute] public PlaceableObjectTypes Name;
  [XmlAttribute] public float XCoordinate;
  [XmlAttribute] public float YCoordinate;
  [XmlAttribute] public float Rotation;
}

public class TeleporterInSerializable : LevelObject {
  [XmlAttribute] public int TeleporterOutIndex;
}

public class TeleporterOutSerializable : LevelObject {
  [XmlAttribute] public int Index;
}

public class LevelSerializable {
  public List<LevelObject> LevelObjects = new List<LevelObject>();
  public List<TeleporterInSerializable> TeleportersIn = new List<TeleporterInSerializable>();
  public List<TeleporterOutSerializable> TeleportersOut = new List<TeleporterOutSerializable>();
}

public static class Peer {
  static readonly XmlSerializer Serializer = new XmlSerializer(typeof(LevelSerializable));

  public static int Main(string[] args) {
    if (args.Length == 2 && args[0] == "write") {
      WriteVectors(args[1]);
      return 0;
    }
    if (args.Length == 2 && args[0] == "print") {
      try {
        LevelSerializable level;
        using (FileStream stream = File.OpenRead(args[1]))
          level = (LevelSerializable) Serializer.Deserialize(stream);
        Console.Out.Write(Describe(level));
        return 0;
      } catch (Exception e) {
        Console.Error.WriteLine(args[1] + ": " + e.GetType().Name + ": " + e.Message +
                                (e.InnerException != null ? ": " + e.InnerException.Message : ""));
        return 1;
      }
    }
    Console.Error.WriteLine("usage: Levels.exe write DIR | print FILE");
    return 2;
  }

  // One line per object, every float in its round-trip form, so that two files can be compared
  // value for value.
  static string Describe(LevelSerializable level) {
    var text = new StringBuilder();
    foreach (LevelObject o in level.LevelObjects) text.Append("object " + Line(o) + "\n");
    foreach (TeleporterInSerializable o in level.TeleportersIn)
      text.Append("entry " + Line(o) + " to " + o.TeleporterOutIndex + "\n");
    foreach (TeleporterOutSerializable o in level.TeleportersOut)
      text.Append("exit " + Line(o) + " index " + o.Index + "\n");
    return text.ToString();
  }

  static string Line(LevelObject o) {
    return o.Name + " " + XmlConvert.ToString(o.XCoordinate) + " " +
           XmlConvert.ToString(o.YCoordinate) + " " + XmlConvert.ToString(o.Rotation);
  }

  static T Place<T>(PlaceableObjectTypes kind, float x, float y, float rotation) where T : LevelObject, new() {
    return new T { Name = kind, XCoordinate = x, YCoordinate = y, Rotation = rotation };
  }

  static void Save(string dir, string name, LevelSerializable level) {
    // As the game's own code saves: a StreamWriter on the path, UTF-8 without a byte-order mark.
    using (var writer = new StreamWriter(Path.Combine(dir, name))) Serializer.Serialize(writer, level);
  }

  static void WriteVectors(string dir) {
    Directory.CreateDirectory(dir);
    Save(dir, "level-empty.xml", new LevelSerializable());

    var mixed = new LevelSerializable();
    mixed.LevelObjects.Add(Place<LevelObject>(PlaceableObjectTypes.Ship, -3.5f, -4.25f, 0f));
    mixed.LevelObjects.Add(Place<LevelObject>(PlaceableObjectTypes.GoalMovable, 9.1f, 2.2f, 15f));
    mixed.LevelObjects.Add(Place<LevelObject>(PlaceableObjectTypes.Pier1by4, 0.1f, -1.0000001f, 359.99f));
    mixed.LevelObjects.Add(Place<LevelObject>(PlaceableObjectTypes.SpawnerNeutral, -9f, 4f, 90f));
    mixed.LevelObjects.Add(Place<LevelObject>(PlaceableObjectTypes.DangerStatic, 1e-6f, 12345678f, 270f));
    mixed.LevelObjects.Add(Place<LevelObject>(PlaceableObjectTypes.GoalStatic, -0f, 3f, 180f));
    mixed.LevelObjects.Add(Place<LevelObject>(PlaceableObjectTypes.Pier1by2, 5f, -5f, 45.5f));
    Save(dir, "level-mixed.xml", mixed);

    // Two exits and one entry that sends to the second.
    var pair = new LevelSerializable();
    pair.LevelObjects.Add(Place<LevelObject>(PlaceableObjectTypes.Ship, 0f, 0f, 0f));
    var entry = Place<TeleporterInSerializable>(PlaceableObjectTypes.TeleportIn, -6f, 1.5f, 30f);
    entry.TeleporterOutIndex = 1;
    pair.TeleportersIn.Add(entry);
    var first = Place<TeleporterOutSerializable>(PlaceableObjectTypes.TeleportOut, 4f, 6f, 0f);
    first.Index = 0;
    var second = Place<TeleporterOutSerializable>(PlaceableObjectTypes.TeleportOut, 8f, -2f, 90f);
    second.Index = 1;
    pair.TeleportersOut.Add(first);
    pair.TeleportersOut.Add(second);
    Save(dir, "level-teleporters.xml", pair);

    // The special values, which the file can hold and the game refuses to play.
    var special = new LevelSerializable();
    special.LevelObjects.Add(Place<LevelObject>(PlaceableObjectTypes.Pier1by1, float.PositiveInfinity, float.NegativeInfinity, float.NaN));
    Save(dir, "level-special.xml", special);

    // Windows line ends and a byte-order mark: what a player's editor may leave behind.
    var settings = new XmlWriterSettings { Indent = true, NewLineChars = "\r\n", Encoding = new UTF8Encoding(true) };
    using (XmlWriter writer = XmlWriter.Create(Path.Combine(dir, "level-crlf-bom.xml"), settings))
      Serializer.Serialize(writer, mixed);

    // Through a stream: XmlSerializer picks its own encoding and writes a byte-order mark.
    using (FileStream stream = File.Create(Path.Combine(dir, "level-stream.xml")))
      Serializer.Serialize(stream, pair);
  }
}
